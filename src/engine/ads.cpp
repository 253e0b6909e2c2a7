/*
 * Queues video requests until a test answers them, oldest first.
 */
#include "engine/ads.h"

namespace engine {

void FakeAdService::Initialize(std::string_view game_id, bool test_mode) {
  ++InitializeCalls;
  initialized_ = true;
  GameId.assign(game_id);
  TestMode = test_mode;
}

void FakeAdService::Show(std::string_view placement, ResultHandler on_result) {
  ShownPlacements.emplace_back(placement);
  waiting_.push_back(std::move(on_result));
}

bool FakeAdService::Answer(AdResult result) {
  if (waiting_.empty()) return false;
  // The handler leaves the queue before it is called, so it may call Show again without disturbing
  // the entry being answered.
  ResultHandler handler = std::move(waiting_.front());
  waiting_.erase(waiting_.begin());
  if (handler) handler(result);
  return true;
}

}  // namespace engine
