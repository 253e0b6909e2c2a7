// The numbers a designer tunes, in one place; the par-sheet tool reads them too.
//
// The pay table is provisional until the par sheet tunes it: factors per unit of the bet per
// line, in win-kind order (Jackpot first), descending with the rarity of the kind.
#pragma once

#include <array>
#include <cstdint>

#include "slot/rules/par_sheet.h"
#include "slot/rules/symbols.h"

namespace game::tuning {

inline constexpr std::array<int32_t, kWinKindCount> PayTableWins = {
    1000,  // Jackpot: three wilds
    200,   // RedSevens
    150,   // WhiteSevens
    100,   // BlueSevens
    25,    // AnySevens
    20,    // Bars3
    15,    // Bars2
    10,    // Bars1
    5,     // AnyBars
    2,     // Wilds1
    1,     // Blanks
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

}  // namespace game::tuning
