// The game's wall clock, chosen once for the run: the machine's, or, when --clock gives a
// start, one that starts there and then moves only with game time (Advance), so a run with the
// same seed and clock replays exactly.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/clock.h"

namespace app {

class GameWallClock final : public engine::WallClock {
 public:
  explicit GameWallClock(const std::optional<engine::LocalDateTime>& start) {
    if (start) manual_.emplace(*start);
  }
  int64_t NowTicks() const override { return manual_ ? manual_->NowTicks() : system_.NowTicks(); }
  // Game time gone by; the machine's clock keeps its own.
  void Advance(double seconds) {
    if (manual_) manual_->AdvanceSeconds(seconds);
  }

 private:
  engine::SystemWallClock system_;
  std::optional<engine::ManualWallClock> manual_;
};

}  // namespace app
