// The auto-spin limits panel's template, opened by the button beside the game's auto-spin toggle.
//
// The panel is made with no parent and places itself at the screen centre; positions are design
// units relative to that centre, y up. Its root "AutoSpinLimits" carries the
// AutoSpinLimitsPanel, the panel fader of its fades (transparent until the fade-in starts), the
// audio player of the click and a whole-screen input blocker. Every choice is a switch scripts
// can click by name: "AutoSpins10", "AutoSpins25", "AutoSpins50", "AutoSpins100",
// "AutoSpinsUntilStopped"; "StopOnWinNever", "StopOnWin10", "StopOnWin50", "StopOnWin100";
// "StopOnLossNever", "StopOnLoss1000" and so on up the ladder; the switch "StopOnBonus"; and
// the button "ButtonCloseLimits".
#pragma once

#include "engine/template.h"

namespace game {

const engine::Template& AutoSpinLimitsTemplate();

}  // namespace game
