// Reel positions and the stop draw, as free rules over plain strips.
//
// Position p (0 to 25) shows strip index p / 2 on the centre row when p is even, and the blank
// gap after index (p - 1) / 2 when p is odd. Positions wrap over 26, strip indices over 13.
// Reels only ever move downward through the positions (25 after 0), so the strip slides up.
#pragma once

#include <array>
#include <cstdint>

#include "engine/random.h"
#include "rules/symbols.h"

namespace game {

constexpr int WrapPosition(int position) {
  return ((position % kReelPositions) + kReelPositions) % kReelPositions;
}

constexpr int WrapStripIndex(int index) {
  return ((index % kStripLength) + kStripLength) % kStripLength;
}

// The symbol a position reads as: its strip symbol when even, REEL_BLANK when odd.
constexpr int32_t SymbolAtPosition(const ReelStrip& strip, int position) {
  const int wrapped = WrapPosition(position);
  return wrapped % 2 == 0 ? strip[static_cast<std::size_t>(wrapped / 2)] : SymbolCodes::REEL_BLANK;
}

// Where a reel that stopped at `stop` rests once its landing has ended: a move-up bar on the row
// just below the centre (the stop is the gap above it) is lifted onto the centre row, one position
// on; any other stop stays. A move-up happens at most once, so this is where the reel stays.
constexpr int RestingPosition(const ReelStrip& strip, int stop) {
  const int below = WrapPosition(stop - 1);
  if (below % 2 != 0) return stop;
  const int32_t symbol = strip[static_cast<std::size_t>(below / 2)];
  const bool move_up_bar =
      symbol >= SymbolCodes::REEL_MOVEUP1BAR && symbol <= SymbolCodes::REEL_MOVEUP3BAR;
  return move_up_bar ? below : stop;
}

// The odds of the stop draws, shared by the draws below and the par sheet.
inline constexpr int kStopDraws = 25;  // one uniform draw over 0..24; 25 is never drawn
// On reel 3 a mini-game symbol drawn onto the centre row is nudged one position on when a roll
// over 0..99 comes below 51; a prize wheel when a roll over 0..2 comes to 1 or more.
inline constexpr int kMiniGameNudgeRolls = 100;
inline constexpr int kMiniGameNudgedBelow = 51;
inline constexpr int kPrizeWheelNudgeRolls = 3;
inline constexpr int kPrizeWheelNudgedFrom = 1;
// Reel 3's second draw: a roll over 0..99 below 26 keeps the first stop without a second draw.
inline constexpr int kSecondDrawRolls = 100;
inline constexpr int kSecondDrawKeepsFirstBelow = 26;

// A stop for reel 1, 2 or 3. One uniform draw over 0..24 (25 is never drawn); on reel 3 a
// mini-game symbol or prize wheel drawn onto the centre row is sometimes nudged one position
// on, which leaves it on the row below, with a second draw deciding.
int DrawReelStop(engine::RandomSource& random, int reel, const ReelStrip& reel3_strip);

// The exact distribution of DrawReelStop: a weight per position over kStopDrawWeight.
inline constexpr int64_t kStopDrawWeight =
    int64_t{kStopDraws} * kMiniGameNudgeRolls * kPrizeWheelNudgeRolls;
std::array<int64_t, kReelPositions> StopDrawWeights(int reel, const ReelStrip& reel3_strip);

}  // namespace game
