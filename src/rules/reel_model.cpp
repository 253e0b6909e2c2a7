#include "rules/reel_model.h"

namespace game {
namespace {

// How a stop drawn on reel 3 is nudged: a roll over 0..Rolls-1 from From up to To-1 moves it
// one position on. Rolls of 1 and no range: never.
struct Nudge {
  int Rolls = 1;
  int From = 0;
  int To = 0;
};

Nudge NudgeOf(int reel, int drawn, const ReelStrip& reel3_strip) {
  if (reel != 3 || drawn % 2 != 0) return {};
  switch (reel3_strip[static_cast<std::size_t>(drawn / 2)]) {
    case SymbolCodes::REEL_MiniGame:
      return {kMiniGameNudgeRolls, 0, kMiniGameNudgedBelow};
    case SymbolCodes::REEL_PRIZEWHEEL:
      return {kPrizeWheelNudgeRolls, kPrizeWheelNudgedFrom, kPrizeWheelNudgeRolls};
    default:
      return {};
  }
}

}  // namespace

int DrawReelStop(engine::RandomSource& random, int reel, const ReelStrip& reel3_strip) {
  const int drawn = random.Range(0, kStopDraws);
  const Nudge nudge = NudgeOf(reel, drawn, reel3_strip);
  if (nudge.Rolls == 1) return drawn;
  const int roll = random.Range(0, nudge.Rolls);
  return roll >= nudge.From && roll < nudge.To ? drawn + 1 : drawn;
}

std::array<int64_t, kReelPositions> StopDrawWeights(int reel, const ReelStrip& reel3_strip) {
  std::array<int64_t, kReelPositions> weights{};
  const int64_t each = kStopDrawWeight / kStopDraws;
  for (int drawn = 0; drawn < kStopDraws; ++drawn) {
    const Nudge nudge = NudgeOf(reel, drawn, reel3_strip);
    const int64_t nudged = each * (nudge.To - nudge.From) / nudge.Rolls;
    weights[static_cast<std::size_t>(drawn)] += each - nudged;
    weights[static_cast<std::size_t>(drawn) + 1] += nudged;
  }
  return weights;
}

}  // namespace game
