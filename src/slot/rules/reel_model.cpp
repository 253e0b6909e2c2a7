/*
 * Draws a reel's stop and gives the exact weight of each position under that same draw, so a
 * change to the nudge rules in one function must be matched in the other.
 */
#include "slot/rules/reel_model.h"

namespace game {

int DrawReelStop(engine::RandomSource& random, int reel, const ReelStrip& reel3_strip) {
  const int drawn = random.Range(0, kStopDraws);
  if (reel != 3 || drawn % 2 != 0) return drawn;
  // An even position centres strip symbol drawn / 2: 6 reads symbol 3, and a nudge to 7 leaves it
  // half a step off the centre row.
  switch (reel3_strip[static_cast<std::size_t>(drawn / 2)]) {
    case SymbolCodes::REEL_MiniGame:
      return random.Range(0, kMiniGameNudgeRolls) < kMiniGameNudgedBelow ? drawn + 1 : drawn;
    case SymbolCodes::REEL_PRIZEWHEEL:
      return random.Range(0, kPrizeWheelNudgeRolls) >= kPrizeWheelNudgedFrom ? drawn + 1 : drawn;
    default:
      return drawn;
  }
}

std::array<int64_t, kReelPositions> StopDrawWeights(int reel, const ReelStrip& reel3_strip) {
  std::array<int64_t, kReelPositions> weights{};
  const int64_t each = kStopDrawWeight / kStopDraws;
  for (int drawn = 0; drawn < kStopDraws; ++drawn) {
    const auto at = static_cast<std::size_t>(drawn);
    int64_t nudged = 0;  // of `each`, the share moved one position on
    if (reel == 3 && drawn % 2 == 0) {
      switch (reel3_strip[static_cast<std::size_t>(drawn / 2)]) {
        case SymbolCodes::REEL_MiniGame:
          nudged = each * kMiniGameNudgedBelow / kMiniGameNudgeRolls;
          break;
        case SymbolCodes::REEL_PRIZEWHEEL:
          nudged = each * (kPrizeWheelNudgeRolls - kPrizeWheelNudgedFrom) / kPrizeWheelNudgeRolls;
          break;
        default:
          break;
      }
    }
    weights[at] += each - nudged;
    // Written even when nudged is 0, so kReelPositions must exceed kStopDraws; the two shares
    // always add up to `each`.
    weights[at + 1] += nudged;
  }
  return weights;
}

}  // namespace game
