// The how-to-play page's template, opened by a tap on the game scene's pay table.
//
// The page is made with no parent and places itself at the screen centre; positions are design
// units relative to that centre, y up. Its root "HowToPlay" carries the HowToPlay component, the
// panel fader its fades drive, the audio player of its click and a whole-screen input blocker.
// It shows, top to bottom: the five lines, each on a 3x3 grid of the reel window
// ("HowToPlayLineN", its cells "Reel1Top" to "Reel3Bottom", the line's cells in its colour) with
// its numbered marker where it starts, as beside the reels; what the wild and the chest do; how
// auto-spin, quick spin and tap-to-stop work; the published odds and what they mean. Its close
// button is "ButtonCloseHowToPlay".
//
// Every figure on it is the rules' own: the wild factor and the chests from the tuning and the
// chest rules, the chests' totals and the odds from the shipped machine's par sheet.
#pragma once

#include "engine/template.h"

namespace game {

const engine::Template& HowToPlayTemplate();

}  // namespace game
