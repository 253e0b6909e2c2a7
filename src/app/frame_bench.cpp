/*
 * Collects per-frame CPU times and pixel counts in memory and turns them into percentiles only
 * when the run's line is printed. A frame's cost is the difference between two readings of the
 * calling thread's CPU clock, so FrameBegins and CountFrame must run on the same thread, in that
 * order. Time to the first present is wall time instead, counted from a static set before main.
 */
#include "app/frame_bench.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>

namespace app {
namespace {

using SteadyClock = std::chrono::steady_clock;

// As near the process's start as the program can tell: made before main runs.
const SteadyClock::time_point kProcessStart = SteadyClock::now();

double MillisecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double ThreadCpuMilliseconds() {
#ifdef __EMSCRIPTEN__
  // A page has no CPU clock; its one thread runs each frame through, so the frame's own
  // wall time is what it cost.
  return MillisecondsSince(kProcessStart);
#endif
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long PeakResidentKilobytes() {
#ifdef __EMSCRIPTEN__
  // The wasm memory's size: it only grows.
  return static_cast<long>(__builtin_wasm_memory_size(0) * 64);
#endif
  // Linux gives ru_maxrss in kilobytes, which Report divides by 1024 for megabytes.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

void FrameBench::FrameBegins() {
  frame_cpu_start_ = ThreadCpuMilliseconds();
}

void FrameBench::Presented() {
  if (!first_present_ms_) first_present_ms_ = MillisecondsSince(kProcessStart);
}

void FrameBench::CountFrame(int64_t painted_pixels, int64_t repainted_pixels) {
  frame_cpu_ms_.push_back(ThreadCpuMilliseconds() - frame_cpu_start_);
  painted_pixels_ += painted_pixels;
  repainted_pixels_ += repainted_pixels;
}

bool FrameBench::Done() const {
  // ssize is signed like frames_wanted_, so a target of zero or less is done at once.
  return std::ssize(frame_cpu_ms_) >= frames_wanted_;
}

void FrameBench::Report(const std::string& renderer_name, int width, int height,
                        int spins_landed) const {
  std::vector<double> sorted = frame_cpu_ms_;
  // Without this, size() - 1 below would wrap around and back() would have no element.
  if (sorted.empty()) return;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&sorted](double fraction) {
    // The cast rounds down, with no interpolation: for 120 frames, p90 is 0.9 * 119 = 107.1, so
    // sorted[107].
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
  };
  std::printf(
      "frames %zu (%s renderer, %dx%d): frame CPU median %.3f ms, p90 %.3f ms, p99 %.3f ms, "
      "max %.3f ms; first frame presented %.1f ms after start; peak resident %.1f MB; "
      "%d spins landed; each repainted pixel painted %.2f times\n",
      sorted.size(), renderer_name.c_str(), width, height, at(0.5), at(0.9), at(0.99),
      sorted.back(), first_present_ms_.value_or(-1.0),
      static_cast<double>(PeakResidentKilobytes()) / 1024.0, spins_landed,
      repainted_pixels_ > 0
          ? static_cast<double>(painted_pixels_) / static_cast<double>(repainted_pixels_)
          : 0.0);
}

}  // namespace app
