/*
 * Plays the slot game with no window by queueing taps and stepping frames, so presses go through
 * the world's own input dispatch. The free functions only read state and queue at most one tap per
 * call; the caller must run a frame for it to land. Click and the run loops step those frames
 * themselves. Placing strips and positions bypasses input and writes the controller's fields
 * directly.
 */
#include "harness/headless_game.h"

#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/check.h"
#include "scenes/scenes.h"
#include "screens/message_box.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {

// The process-wide state gets its store and clock before the scenes are registered; no scene is
// opened here, that takes Open or LoadGame.
HeadlessGame::HeadlessGame(engine::AdService* ads, BalanceJournal* journal) : headless_(ads) {
  GlobalVars::BeginProcess(Fakes().Store, Fakes().Clock, journal);
  RegisterScenes(GetWorld());
}

void HeadlessGame::Open(std::string_view scene) {
  OpenFirstScene(GetWorld(), scene);
  RunFrames(1);
}

GameController& HeadlessGame::LoadGame() {
  Open(kGameSceneName);
  return Controller();
}

// Finds the controller afresh on each call. Ask again after a scene load instead of keeping the
// reference, since the load destroys the old scene's objects.
GameController& HeadlessGame::Controller() {
  engine::GameObject* root = GetWorld().Find("GameController");
  GameController* controller = root != nullptr ? root->GetComponent<GameController>() : nullptr;
  engine::Check(controller != nullptr, "no game scene is loaded");
  return *controller;
}

// True means the tap was queued and the frame ran, not that a handler did: something lying over
// the object can still take the tap.
bool HeadlessGame::Click(std::string_view name, double frame) {
  engine::GameObject* target = GetWorld().Find(name);
  if (target == nullptr || !target->ActiveInHierarchy()) return false;
  GetWorld().Input().QueueTap(target->WorldPosition());
  RunFrames(1, frame);
  return true;
}

void HeadlessGame::SetStrips(const ReelStrip& reel1, const ReelStrip& reel2,
                             const ReelStrip& reel3) {
  GameController& controller = Controller();
  controller.Order = {reel1, reel2, reel3};
  // Handing back the current positions moves nothing; it is done for the redraw.
  SetPositions(controller.Reel1, controller.Reel2, controller.Reel3);
}

void HeadlessGame::SetPositions(int reel1, int reel2, int reel3) {
  GameController& controller = Controller();
  controller.Reel1 = reel1;
  controller.Reel2 = reel2;
  controller.Reel3 = reel3;
  controller.UpdateReel(1, reel1);
  controller.UpdateReel(4, reel2);
  controller.UpdateReel(7, reel3);
}

// Idle before any spin looks the same as settled, so start the spin before waiting on this. A
// missing spin button counts as not ready.
bool SpinHasSettled(engine::World& world, const GameController& controller) {
  const engine::GameObject* spin_object = controller.ButtonSpin.get();
  const auto* spin = spin_object != nullptr ? spin_object->GetComponent<engine::Button>() : nullptr;
  const bool ready = !controller.ReelsSpinning && spin != nullptr && spin->Interactable;
  return ready || world.GetTweens().IsRunning("NextSpinWait");
}

// An opened chest is passed over, so with chests 0 and 1 open the tap goes to chest 2.
bool PickNextChest(engine::World& world, const GameController& controller) {
  const MiniGame* mini_game = controller.Minigame.get();
  if (mini_game == nullptr || !mini_game->IsRunning() || !mini_game->CanOpenChests) return false;
  for (std::size_t i = 0; i < mini_game->ButtonSelect.size(); ++i) {
    const engine::GameObject* chest = mini_game->ButtonSelect[i].get();
    if (chest == nullptr || mini_game->ChestsOpened[i]) continue;
    world.Input().QueueTap(chest->WorldPosition());
    return true;
  }
  return false;
}

bool TakeOfferedBonus(engine::World& world, const GameController& controller) {
  if (const engine::GameObject* holder = controller.Holder.get()) {
    for (const engine::GameObject* dialog : holder->Children()) {
      const auto* box = dialog->GetComponent<MessageBox>();
      const engine::GameObject* ok = box != nullptr ? box->OKButton.get() : nullptr;
      const auto* button = ok != nullptr ? ok->GetComponent<engine::Button>() : nullptr;
      // A dialog whose OK button is missing, greyed out or hidden does not end the search; the
      // next one is tried.
      if (button == nullptr || !button->Interactable || !ok->ActiveInHierarchy()) continue;
      world.Input().QueueTap(ok->WorldPosition());
      return true;
    }
  }
  const AdBonusGame* coffins = controller.AdBonus.get();
  if (coffins == nullptr || !coffins->Owner().ActiveInHierarchy() || !coffins->CanClick) {
    return false;
  }
  const engine::Button* first = coffins->SelectionButtons.front().get();
  if (first == nullptr) return false;
  world.Input().QueueTap(first->Owner().WorldPosition());
  return true;
}

bool HeadlessGame::RunUntilSpinSettles(double max_seconds) {
  // The cast drops a part frame, so a limit shorter than one frame runs nothing and returns false.
  const int max_frames = static_cast<int>(max_seconds / engine::HeadlessWorld::kFrame);
  GameController& controller = Controller();
  for (int frame = 0; frame < max_frames; ++frame) {
    RunFrames(1);
    if (SpinHasSettled(GetWorld(), controller)) return true;
  }
  return false;
}

bool HeadlessGame::PlayUntilSpinSettles(double max_seconds) {
  const int max_frames = static_cast<int>(max_seconds / engine::HeadlessWorld::kFrame);
  GameController& controller = Controller();
  for (int frame = 0; frame < max_frames; ++frame) {
    // Queued before the frame, so the pick lands in this same pass; the result is ignored because
    // having no chest to pick is normal.
    PickNextChest(GetWorld(), controller);
    RunFrames(1);
    if (SpinHasSettled(GetWorld(), controller)) return true;
  }
  return false;
}

}  // namespace game
