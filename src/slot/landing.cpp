// GameController: the landing bounce of a stopped reel and the move-up feature.
//
// Each cell slot dips 25 units and springs back, two linear halves of BounceTime under the
// slot's own key ("MoveReel" + slot + "Down"). The steps look up the object in their slot on
// every frame, so they move whatever cell the slot holds by then (a move-up redraws the reel
// mid-spin of another). The end of a reel's upper cell runs its move-up; the end of slot 9
// also ends the spin. A quick or tapped spin may make reel 1's move-up before its landing ends,
// where a normal spin would already have made it (CatchUpMoveUp1).
#include "engine/world.h"
#include "rules/reel_model.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {

void GameController::StartLanding(int32_t base_slot) {
  for (int32_t slot = base_slot; slot < base_slot + 3; ++slot) StartLandingHalf(slot, true);
}

void GameController::StartLandingHalf(int32_t slot, bool down) {
  const std::size_t index = static_cast<std::size_t>(slot);
  const engine::GameObject* cell = ReelSpots[index].get();
  const float from = cell != nullptr ? cell->LocalPosition().y : 0.0f;
  const float to = down ? from - LandingDepth : from + LandingDepth;
  GetWorld().GetTweens().Start({
      .Key = engine::TweenKey::Numbered("MoveReel", slot, "Down"),
      .Owner = this,
      .From = from,
      .To = to,
      .Seconds = BounceTime,
      .OnProgress =
          [this, index](float y) {
            if (auto* now = ReelSpots[index].get()) {
              now->SetLocalPosition({now->LocalPosition().x, y});
            }
          },
      .OnComplete =
          [this, slot, down] {
            if (down) {
              StartLandingHalf(slot, false);
            } else {
              LandingEnded(slot);
            }
          },
  });
}

void GameController::LandingEnded(int32_t slot) {
  switch (slot) {
    case 3:
      landing_[0] = false;
      DoMoveUp1();
      break;
    case 6:
      landing_[1] = false;
      DoMoveUp2();
      break;
    case 9:
      landing_[2] = false;
      DoMoveUp3();
      FinishSpin();
      break;
    default:
      break;
  }
}

void GameController::DoMoveUp1() {
  DoMoveUp(1);
}
void GameController::DoMoveUp2() {
  DoMoveUp(2);
}
void GameController::DoMoveUp3() {
  DoMoveUp(3);
}

// Reel 3's second draw, at reel 2's stop, reads reel 1 where it stands. At normal pace reel 1's
// landing, and its move-up with it, has ended by then once the steps since reel 1's stop span
// the landing's time; a quick or tapped spin gets there sooner in game time. Then the move-up
// due by then is made now, the landing cut short, so the draw reads what a normal spin would.
void GameController::CatchUpMoveUp1() {
  constexpr float kLandingMilliseconds = 2000.0f * BounceTime;
  constexpr auto kLandingSteps =
      static_cast<int32_t>(kLandingMilliseconds / SpinStepMilliseconds) + 1;
  if (landing_[0] && spin_steps_ - reel1_stop_step_ >= kLandingSteps) EndLandingNow(1);
}

void GameController::EndLandingNow(int32_t reel) {
  landing_[static_cast<std::size_t>(reel - 1)] = false;
  const ReelView view = ViewOf(reel);
  engine::Tweens& tweens = GetWorld().GetTweens();
  for (int32_t slot = view.BaseSlot; slot < view.BaseSlot + 3; ++slot) {
    tweens.Stop(engine::TweenKey::Numbered("MoveReel", slot, "Down").View());
  }
  UpdateReel(view.BaseSlot, view.Position);
  DoMoveUp(reel);
}

// A move-up bar resting just below the centre row is lifted onto it, at most once a spin.
void GameController::DoMoveUp(int32_t reel) {
  const ReelView view = ViewOf(reel);
  const int resting = RestingPosition(view.Strip, view.Position);
  if (resting == view.Position) return;
  view.Position = resting;
  Player().PlayOneShot(SOUND_MoveUp, GlobalVars::Get().SoundVolume);
  UpdateReel(view.BaseSlot, resting);
}

}  // namespace game
