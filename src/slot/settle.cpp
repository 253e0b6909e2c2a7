// GameController: settling at once what a charged spin owes, when the application closes or the
// scene is left.
//
// The player paid for the spin at the press, so its outcome is theirs even when the
// application closes, or the scene is left, mid-way. Settling plays the rest of the spin by the
// machine's own rules, without the time it takes: every reel still moving stops where the cycle
// would stop it (the stops still to come drawn in the cycle's order, reel 3's second draw
// included), the move-ups still due are made, the window is evaluated and the win credited through
// the balance count, and a mini game the spin asked for (or one already under way) is finished with
// random picks for the picks left. A coffin prize picked and not yet reported is reported (a mini
// game it holds is then settled too), and every daily bonus announced and not yet answered is
// credited. What would only have been shown (the lines, the total, a celebration) is dropped. The
// counts started here are finished and saved by the pause that follows a close, or by OnDestroy
// when the scene is left. A replay owes nothing: it is ended first, and settles nothing.
#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/world.h"
#include "slot/game_controller.h"

namespace game {

void GameController::SettleNow() {
  EndReplay();  // a replay owes nothing: it only ends
  StopPresentation();
  if (ReelsSpinning) SettleSpin();
  CreditWin();
  if (NeedsMiniGame) BeginMiniGame(false);
  // A coffin prize may be the mini game, which is then settled with the others.
  if (auto* coffins = AdBonus.get()) coffins->SettleNow();
  if (auto* mini_game = Minigame.get(); mini_game != nullptr && mini_game->IsRunning()) {
    mini_game->SettleNow();
  }
  CreditAnnouncedBonuses();
}

void GameController::SettleSpin() {
  for (int32_t reel = 1; reel <= 3; ++reel) {
    const ReelView view = ViewOf(reel);
    if (view.Spinning) {
      view.Position = reel == 1 ? ReelStop1 : reel == 2 ? ReelStop2 : ReelStop3;
      view.Spinning = false;
      landing_[static_cast<std::size_t>(reel - 1)] = true;  // its move-up is still to come
      DrawStopsAfter(reel);
    }
  }
  Player().Stop();  // the spin music
  SetTapToStopInteractable(false);
  // A reel's move-up comes at the end of its landing; the landings still under way end now.
  for (int32_t reel = 1; reel <= 3; ++reel) {
    if (landing_[static_cast<std::size_t>(reel - 1)]) EndLandingNow(reel);
  }
  EvaluateSpin();
}

}  // namespace game
