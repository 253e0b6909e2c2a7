#include "app/auto_play.h"

#include "scenes/headless_game.h"
#include "slot/game_controller.h"

namespace app {

bool AutoPlay::Tap(engine::World& world, const char* name) {
  engine::GameObject* object = world.Find(name);
  if (object == nullptr || !object->ActiveInHierarchy()) return false;
  world.Input().QueueTap(object->WorldPosition());
  return true;
}

bool AutoPlay::Settled(engine::World& world) const {
  engine::GameObject* root = world.Find("GameController");
  const auto* controller = root != nullptr ? root->GetComponent<game::GameController>() : nullptr;
  return controller != nullptr && game::SpinHasSettled(world, *controller);
}

void AutoPlay::BeforeFrame(engine::World& world) {
  just_landed_ = false;
  ++frames_;
  if (!started_) {
    if (frames_ < kSettleFrames) return;
    started_ = Tap(world, "AutoSpin") && Tap(world, "ButtonSpin");
    was_settled_ = false;
    return;
  }
  // A mini game on the way is played as a player would, a chest at a time from the left.
  if (engine::GameObject* root = world.Find("GameController")) {
    if (const auto* controller = root->GetComponent<game::GameController>()) {
      if (const engine::GameObject* chest = game::NextChestToPick(*controller)) {
        world.Input().QueueTap(chest->WorldPosition());
      }
    }
  }
  const bool settled = Settled(world);
  if (settled && !was_settled_) {
    ++landed_;
    just_landed_ = true;
  }
  was_settled_ = settled;
}

}  // namespace app
