// The auto-spin limits: how long a chain of automatic spins runs and what ends it sooner.
//
// The player picks each limit from a short ladder in the limits panel; GlobalVars keeps the
// choices and saves them with the switches. The first rung of every ladder, 0, is no limit: the
// chain runs until it is switched off, as it always has. A save from before the limits, and a
// stored value that is not on its ladder, read as that first rung.
// - Spins: the charged spins a chain makes, counted from the moment the toggle is switched on.
// - WinTimesBet: a spin of the chain that pays (its mini game included) at least this many times
//   the total bet.
// - OnBonus: a switch (0 or 1): the mini game or the coffins came during the chain.
// - Loss: the balance has fallen by more than this many tickets since the chain began. The
//   ladder is in tickets, not in bets: the limit guards the balance the player watches, so it
//   means the same at every bet. It runs from a stake of a few dozen spins at the usual bets
//   (1,000) to the whole balance a new player starts with (50,000), each rung two to five times
//   the one below, with a video's reward (25,000) and half a daily bonus (10,000) among them.
// A limit reached ends the chain at the next NextSpin, as switching the toggle off does.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct AutoSpinLimits {
  int32_t Spins = 0;        // 0: until stopped
  int32_t WinTimesBet = 0;  // 0: never
  int32_t OnBonus = 0;      // 1: stop for the mini game or the coffins
  int32_t Loss = 0;         // tickets; 0: never
  friend bool operator==(const AutoSpinLimits&, const AutoSpinLimits&) = default;
};

inline constexpr std::array<int32_t, 5> kAutoSpinCounts = {0, 10, 25, 50, 100};
inline constexpr std::array<int32_t, 4> kAutoSpinWinTimes = {0, 10, 50, 100};
inline constexpr std::array<int32_t, 2> kAutoSpinBonusSwitch = {0, 1};
inline constexpr std::array<int32_t, 6> kAutoSpinLosses = {0, 1000, 5000, 10000, 25000, 50000};

}  // namespace game
