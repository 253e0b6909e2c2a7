// GameController: the per-frame timers of the game scene.
//
// Every frame, after the reels' glide (Update, game_controller.cpp), in this order: the notice of
// a save that failed (once a process), the daily-bonus check, the countdown into NextBonusText,
// then the advertisement-offer timer. The daily bonus is the one the title scene runs too
// (DailyBonus); the offer timer is the game scene's own. Nothing here saves but the daily-bonus
// check: the offer's time stamp is never stored.
#include "bonus/ad_viewer.h"
#include "engine/check.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "screens/save_failure_notice.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {

void GameController::RunFrameTimers() {
  ShowSaveFailureOnce(GetWorld(), MBTemplate, Holder.get());
  engine::WallClock& clock = GetWorld().Clock();
  if (daily_bonus_.CheckDue(clock.NowTicks())) OpenDailyBonusDialog();
  if (auto* countdown = NextBonusText.get()) {
    daily_bonus_.ShowCountdown(countdown->Text, DisplayNextBonus,
                               GlobalVars::Get().NextDailyBonusTimeStamp, clock.NowTicks());
  }
  RunAdOfferTimer(clock.NowTicks());
}

void GameController::OpenDailyBonusDialog() {
  engine::Check(MBTemplate != nullptr, "the game scene needs a message box template");
  const Ref<GameController> self(this);
  DailyBonus::OpenDialog(GetWorld(), *MBTemplate, Holder.get(), [self](int32_t answer) {
    if (self) self->DONE_MessageBox(answer);
  });
}

// The answer is not looked at: the dialog has only its OK button.
void GameController::DONE_MessageBox(int32_t /*Answer*/) {
  if (daily_bonus_.TakeAnswered()) IncTickets(DailyBonus::Amount);
}

// While an offer is raised the timer waits; once NextSpin has taken it, the timer runs again on
// the one-minute stamp set at the raise, so an offer left unanswered can be raised anew.
void GameController::RunAdOfferTimer(int64_t now) {
  GlobalVars& vars = GlobalVars::Get();
  if (NeedsAd || !(vars.NextAdTimeStamp < now)) return;
  vars.NextAdTimeStamp = now + kAdRecheckTicks;
  const AdViewer* gateway = AdViewer::Instance;
  if (gateway != nullptr && gateway->GetAdAvailable()) {
    NeedsAd = true;
    return;
  }
  vars.NextAdTimeStamp = now + kNextAdTicks;
}

void GameController::PutOffAdOffer() {
  GlobalVars::Get().NextAdTimeStamp = GetWorld().Clock().NowTicks() + kNextAdTicks;
}

}  // namespace game
