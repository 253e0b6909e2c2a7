#include "slot/rules/reel_model.h"

namespace game {

int DrawReelStop(engine::RandomSource& random, int reel, const ReelStrip& reel3_strip) {
  const int drawn = random.Range(0, 25);
  if (reel != 3 || drawn % 2 != 0) return drawn;
  switch (reel3_strip[static_cast<std::size_t>(drawn / 2)]) {
    case SymbolCodes::REEL_MiniGame:
      return random.Range(0, 100) <= 50 ? drawn + 1 : drawn;  // 51 in 100
    case SymbolCodes::REEL_PRIZEWHEEL:
      return random.Range(0, 3) >= 1 ? drawn + 1 : drawn;  // 2 in 3
    default:
      return drawn;
  }
}

}  // namespace game
