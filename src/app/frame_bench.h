// What --bench-frames measures, and the one line it prints at the end of the run.
//
// The loop feeds it: the moment a frame begins, the first frame presented, and each frame that
// counts (on the machine, only the frames of play do) with the pixels its drawing painted and
// repainted. Measured: each counted frame's CPU time on the loop's thread (from its start to its
// present), when the first frame was presented after the process started, the process's peak
// resident memory, and how many times each repainted pixel was painted. Nothing here touches
// the game: the bench only watches.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class FrameBench {
 public:
  // Measures this many frames.
  explicit FrameBench(int64_t frames) : frames_wanted_(frames) {}

  // At the start of every pass of the loop, counted or not.
  void FrameBegins();
  // Each time a frame is presented; only the first is kept.
  void Presented();
  // At the end of a frame that counts, with what its drawing painted.
  void CountFrame(int64_t painted_pixels, int64_t repainted_pixels);
  // Every frame asked for is measured.
  bool Done() const;

  // The figures, as one line on standard output; nothing when no frame was counted.
  void Report(const std::string& renderer_name, int width, int height, int spins_landed) const;

 private:
  int64_t frames_wanted_;
  double frame_cpu_start_ = 0.0;
  std::optional<double> first_present_ms_;
  std::vector<double> frame_cpu_ms_;
  int64_t painted_pixels_ = 0;  // over the frames counted
  int64_t repainted_pixels_ = 0;
};

}  // namespace app
