// Plays the game scene by itself, as the demo and the frame benchmark need: once the scene has
// settled it turns auto-spin on and presses spin, picks the chests of any mini game a spin
// opens, takes every bonus offered (dialogs answered "Collect", a coffin opened), and counts the
// spins that have landed (the presentation is over and the game waits for the next automatic spin,
// or hands the controls back).
#pragma once

#include "engine/world.h"

namespace app {

class AutoPlay {
 public:
  // Call before each frame.
  void BeforeFrame(engine::World& world);
  int LandedSpins() const { return landed_; }
  // A spin landed since the previous call.
  bool JustLanded() const { return just_landed_; }
  // False while the game scene is not there (or its controls are missing).
  bool Started() const { return started_; }

 private:
  static constexpr int kSettleFrames = 30;
  bool Tap(engine::World& world, const char* name);

  int frames_ = 0;
  int landed_ = 0;
  bool started_ = false;
  bool was_settled_ = true;
  bool just_landed_ = false;
};

}  // namespace app
