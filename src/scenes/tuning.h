// The numbers a designer tunes, in one place; the par sheet (boothill-par) reads them too.
//
// The pay table gives factors per unit of the bet per line, in win-kind order (Jackpot first),
// descending with the rarity of the kind. As tuned, the game returns 95.85 % of what is bet:
// 57.8 points on the lines and 38.0 in the mini game, which stays the game's best moment (337.5
// line bets on average, one spin in 177); a spin pays or starts the mini game one time in 2.0.
// docs/math.md has the whole sheet and why these numbers. Change any of them and run
// boothill-par: the return must stay between 94 % and 97 %.
#pragma once

#include <array>
#include <cstdint>

#include "rules/par_sheet.h"
#include "rules/symbols.h"

namespace game::tuning {

inline constexpr std::array<int32_t, kWinKindCount> PayTableWins = {
    500,  // Jackpot: three wilds
    80,   // RedSevens
    60,   // WhiteSevens
    45,   // BlueSevens
    15,   // AnySevens
    10,   // Bars3
    8,    // Bars2
    5,    // Bars1
    3,    // AnyBars
    2,    // Wilds1
    1,    // Blanks
};

inline constexpr int32_t WildAmount = 2;

// How long a confetti burst stays on screen.
inline constexpr float ConfettiLifetime = 2.5f;

// How long the smoke of an opening chest lingers.
inline constexpr float SmokeLifetime = 0.8f;

// The chests of the mini game (3 to 5; three are picked).
inline constexpr int ChestCount = 5;

// The machine as shipped, for the par sheet: the game scene's strips and the numbers above.
inline MachineTuning Machine() {
  return {.Strips = {kStripA, kStripA, kStripB},
          .PayTableWins = PayTableWins,
          .WildAmount = WildAmount,
          .ChestCount = ChestCount};
}

// Its par sheet at a bet of 1, worked out on first use and kept for the process: the pay table
// and the how-to-play page publish its figures, and working it out takes a few milliseconds.
inline const ParSheet& ShippedParSheet() {
  static const ParSheet sheet = ComputeParSheet(Machine(), 1);
  return sheet;
}

}  // namespace game::tuning
