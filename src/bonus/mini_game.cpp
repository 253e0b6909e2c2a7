#include "bonus/mini_game.h"

#include "engine/world.h"

namespace game {

void MiniGame::Begin(DONE_Minigame FinishedFunction) {
  Finished = std::move(FinishedFunction);
  const engine::Ref<MiniGame> self(this);
  GetWorld().GetTweens().Start({.Key = "MiniGameStandIn", .Seconds = 1.0f, .OnComplete = [self] {
                                  if (!self) return;
                                  DONE_Minigame finished = self->Finished;
                                  if (finished) finished(0);
                                }});
}

}  // namespace game
