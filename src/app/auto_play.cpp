#include "app/auto_play.h"

#include "harness/headless_game.h"
#include "slot/game_controller.h"

namespace app {

bool AutoPlay::Tap(engine::World& world, const char* name) {
  engine::GameObject* object = world.Find(name);
  if (object == nullptr || !object->ActiveInHierarchy()) return false;
  world.Input().QueueTap(object->WorldPosition());
  return true;
}

namespace {

const game::GameController* ControllerOf(const engine::World& world) {
  const engine::GameObject* root = world.Find("GameController");
  return root != nullptr ? root->GetComponent<game::GameController>() : nullptr;
}

}  // namespace

void AutoPlay::BeforeFrame(engine::World& world) {
  just_landed_ = false;
  ++frames_;
  if (!started_) {
    if (frames_ < kSettleFrames) return;
    started_ = Tap(world, "AutoSpin");  // switched on while the machine waits: it spins
    was_settled_ = false;
    return;
  }
  const game::GameController* controller = ControllerOf(world);
  // A mini game on the way is played as a player would, a chest at a time from the left.
  // So is every bonus on offer: the daily bonus collected, the offer's video watched, a coffin
  // opened.
  if (controller != nullptr && !game::PickNextChest(world, *controller)) {
    game::TakeOfferedBonus(world, *controller);
  }
  const bool settled = controller != nullptr && game::SpinHasSettled(world, *controller);
  if (settled && !was_settled_) {
    ++landed_;
    just_landed_ = true;
  }
  was_settled_ = settled;
}

}  // namespace app
