// What the chests of the mini game hold, in bets per line, as free rules.
//
// Every chest first draws a small amount: a roll over 0..99 below 50 takes one of 15 steps,
// otherwise one of 30, each step 5 above 25 (25 to 95, or 25 to 170). Then one chest, drawn
// uniformly, holds the big amount instead: one of 50 steps of 5 from 125 (125 to 370). The
// player opens three. The mini game draws with these functions, in this order, and the par
// sheet weighs the same constants.
#pragma once

#include <cstdint>

#include "engine/random.h"

namespace game {

inline constexpr int kChestRolls = 100;
inline constexpr int kChestLowRollBelow = 50;
inline constexpr int kChestLowSteps = 15;
inline constexpr int kChestHighSteps = 30;
inline constexpr int32_t kChestBase = 25;
inline constexpr int32_t kChestStep = 5;
inline constexpr int kBigChestSteps = 50;
inline constexpr int32_t kBigChestBase = 125;
inline constexpr int kChestsPicked = 3;
inline constexpr int kFewestChests = 3;
inline constexpr int kMostChests = 5;

// A small chest's amount in bets per line: the roll, then the step.
inline int32_t DrawChestAmount(engine::RandomSource& random) {
  const int32_t roll = random.Range(0, kChestRolls);
  const int32_t steps = roll < kChestLowRollBelow ? kChestLowSteps : kChestHighSteps;
  return kChestBase + kChestStep * random.Range(0, steps);
}

// The big chest's amount in bets per line.
inline int32_t DrawBigChestAmount(engine::RandomSource& random) {
  return kBigChestBase + kChestStep * random.Range(0, kBigChestSteps);
}

}  // namespace game
