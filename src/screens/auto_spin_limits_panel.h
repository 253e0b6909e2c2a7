// AutoSpinLimitsPanel: the panel the button beside the auto-spin toggle opens, where the player
// chooses how long auto-spin runs and what ends it sooner (state/auto_spin_limits.h).
//
// Each limit is a row of choices, one lit, and the bonus stop a switch; a choice is in effect in
// memory at once and read by the machine at its next NextSpin, so the panel may open at any
// moment of play and never stops or changes the spin or the chain beneath it. CLOSE (and the
// back key) saves the choices with the rest of the state and closes the panel.
//
// Rules it keeps:
// - A row always shows the limit in force: tapping the lit choice leaves it lit, and a switch or
//   choice tapped while the panel fades out is put back at once.
// - It takes every touch outside itself while it exists (an input blocker over the whole
//   screen), so there is only ever one, and nothing beneath it is pressed by a tap meant for it.
// - Changed hears every change of a limit, so the toggle's count of spins left follows at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "state/auto_spin_limits.h"

namespace game {

class AutoSpinLimitsPanel : public engine::Component {
 public:
  // One choice of a row: its switch, the limit it sets and the value it sets it to.
  struct Choice {
    engine::Ref<engine::Toggle> Chip;
    int32_t AutoSpinLimits::*Limit = nullptr;
    int32_t Value = 0;
  };

  // --- Set in the template ------------------------------------------------------------------
  std::vector<Choice> Choices;
  engine::Ref<engine::Toggle> StopOnBonus;
  engine::AudioClip ButtonSound;
  // --- Set by the opener --------------------------------------------------------------------
  std::function<void()> Changed;

  void SELECT_Choice(std::size_t index, bool on);
  void SELECT_StopOnBonus(bool on);
  void CLICK_Close();

  static constexpr float kFadeSeconds = 0.2f;

 protected:
  void Start() override;

 private:
  void ShowLimits();  // every row as the limits stand
  void PlayClick();

  bool closing_ = false;
  bool showing_ = false;  // the switches are being set to the limits: their changes are ours
};

}  // namespace game
