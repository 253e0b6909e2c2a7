// A run of a benchmark in a process of its own, and what it measured.
//
// A process keeps much of what it freed resident (once glibc has seen a large block freed it
// keeps such blocks on its heaps, and malloc_trim does not hand them all back), so runs one after
// another in one process would carry each other's memory. InOwnProcess forks the caller, which
// must have no thread of its own and should hold little, runs the measuring function in the
// child and reads back its figures as text ("name value" lines); the child ends without the
// process's own cleanup, so what the parent owns (its folders) is left to the parent.
// ResidentPeak reads the peak of the process's resident memory (VmHWM) and starts it afresh.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The process's resident memory at its peak (VmHWM), which Linux lets a process start afresh
// from what is resident now.
class ResidentPeak {
 public:
  // Hands the heap's free pages back first, so that what was freed before counts as little as
  // it can.
  static void Restart() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    if (!clear && !refused_) {
      refused_ = true;
      std::fprintf(stderr,
                   "the resident peak cannot be reset here: each peak includes what the run "
                   "did before\n");
    }
  }

  static double Megabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
  }

 private:
  static inline bool refused_ = false;
};

// What one run measured: the frames' CPU times (and clock times), the floor's median beside them,
// the resident peaks and what the run saw on its way (the spins of the auto-spin, say), or why it
// failed.
struct Measured {
  std::vector<double> FrameMs;
  std::vector<double> WallFrameMs;  // the same frames on the clock, where the run timed them
  double FloorMs = 0.0;
  double OpeningPeakMb = 0.0;  // opening the scene and settling it
  double PeakMb = 0.0;         // from the moment's start to its end
  std::map<std::string, double> Seen;
  std::string Error;
};

// A run's figures as lines of "name value" (one "frame_ms" line a frame, "seen NAME value"),
// to be read back by the process that asked for it.
inline std::string ToText(const Measured& measured) {
  std::ostringstream text;
  text.precision(17);
  if (!measured.Error.empty()) text << "error " << measured.Error << '\n';
  text << "floor_ms " << measured.FloorMs << "\nopening_peak_mb " << measured.OpeningPeakMb
       << "\npeak_mb " << measured.PeakMb << '\n';
  for (const auto& [name, value] : measured.Seen) text << "seen " << name << ' ' << value << '\n';
  for (const double ms : measured.FrameMs) text << "frame_ms " << ms << '\n';
  for (const double ms : measured.WallFrameMs) text << "wall_frame_ms " << ms << '\n';
  return text.str();
}

inline Measured FromText(const std::string& text) {
  Measured measured;
  std::istringstream lines(text);
  for (std::string name; lines >> name;) {
    if (name == "error") {
      std::getline(lines >> std::ws, measured.Error);
    } else if (name == "seen") {
      std::string seen;
      lines >> seen >> measured.Seen[seen];
    } else {
      double value = 0.0;
      lines >> value;
      if (name == "frame_ms") measured.FrameMs.push_back(value);
      if (name == "wall_frame_ms") measured.WallFrameMs.push_back(value);
      if (name == "floor_ms") measured.FloorMs = value;
      if (name == "opening_peak_mb") measured.OpeningPeakMb = value;
      if (name == "peak_mb") measured.PeakMb = value;
    }
  }
  return measured;
}

// Runs `measure` in a child process of its own and gives what it measured, or why it failed.
inline Measured InOwnProcess(const std::function<Measured()>& measure) {
  int ends[2];
  if (pipe(ends) != 0) return {.Error = "no pipe to a measuring process"};
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string text = ToText(measure());
    for (std::size_t written = 0; written < text.size();) {
      const ssize_t wrote = write(ends[1], text.data() + written, text.size() - written);
      if (wrote <= 0 && errno != EINTR) _exit(1);
      if (wrote > 0) written += static_cast<std::size_t>(wrote);
    }
    _exit(0);  // past this process's own cleanup: the run folders are the parent's to remove
  }
  close(ends[1]);
  std::string text;
  char buffer[1 << 14];
  for (ssize_t got = 0; (got = read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno != EINTR) break;
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return {.Error = "the measuring process failed"};
  }
  return FromText(text);
}
