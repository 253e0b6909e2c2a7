// GameController: the hand-offs to and from the bonus games, and the advertisement offer.
//
// The offer's road, from the dialog NextSpin opens: "Skip" re-arms the offer five minutes ahead
// and goes on; "Collect" silences the music and asks the gateway for a video. A video watched
// to its end opens the coffins; any other outcome resumes the music and goes on, leaving the
// offer's timer where it was. The coffins' prize is credited through the balance count (the
// next spin follows a second later), or it is a mini game played at bet 25. Every callback
// holds the controller by Ref: a video that ends after the scene is gone changes nothing.
#include <string>

#include "bonus/ad_bonus_game.h"
#include "bonus/ad_viewer.h"
#include "bonus/mini_game.h"
#include "engine/log.h"
#include "engine/world.h"
#include "screens/message_box.h"
#include "slot/game_controller.h"
#include "slot/spin_row.h"
#include "state/global_vars.h"

namespace game {

// --- Mini game ------------------------------------------------------------------------------

// Shared by the end of a spin (no voice) and the end of a win presentation (with a voice).
void GameController::BeginMiniGame(bool with_voice) {
  NeedsMiniGame = false;
  StoredBet = GlobalVars::Get().Bet;
  if (with_voice) PlayWinEffectSound();
  StartMiniGame();
}

void GameController::StartMiniGame() {
  if (auto* mini_game = Minigame.get()) {
    const Ref<GameController> self(this);
    mini_game->Begin([self](int32_t win) {
      if (self) self->DONE_Minigame(win);
    });
  }
  if (auto* table = PayTableAmounts.get()) table->SetActive(false);
}

// The total is graded against the player's own bet, restored first: a mini game the ad bonus
// started at bet 25 is graded at the bet the player chose.
void GameController::DONE_Minigame(int32_t Win) {
  if (auto* table = PayTableAmounts.get()) table->SetActive(true);
  GlobalVars& vars = GlobalVars::Get();
  vars.Bet = StoredBet;
  // A mini game the ad bonus started is a bonus of its own, not part of the last spin's win.
  const bool after_a_spin = !vars.PlayersOwnBet.has_value();
  vars.PlayersOwnBet.reset();
  NeedsMiniGame = false;
  // The mini game's total and the spin's record cleared, saved together, with the spin's row.
  vars.SpinUnderWay.clear();
  IncTickets(Win);
  if (after_a_spin) {
    AddToWinMeter(Win);
    if (const MiniGame* mini_game = Minigame.get()) {
      NoteMiniGame(mini_game->WinAmount, mini_game->Picks(), Win);
    }
    SettleSpinRow(ExactTickets());
  }
  vars.Save();
  TotalWin = Win;
  if (!DisplayWinEffect()) NextSpin();
}

// --- The advertisement offer ------------------------------------------------------------------

void GameController::ResumeMusic() {
  if (auto* music = BackgroundSound.get()) {
    music->Play();
    music->SetVolume(GlobalVars::Get().MusicVolume * 0.5f);  // the loop's own half volume
  }
}

void GameController::DONE_MessageBox_Bonus(int32_t Answer) {
  if (Answer == MessageBox::kAnswerOK) {
    if (auto* music = BackgroundSound.get()) music->Stop();
    AdViewer* gateway = AdViewer::Instance;
    if (gateway == nullptr) {
      VideoAdRewardedEvent(false);  // no service, no video
      return;
    }
    const Ref<GameController> self(this);
    gateway->ViewAd([self](bool watched) {
      if (self) self->VideoAdRewardedEvent(watched);
    });
    return;
  }
  ResumeMusic();
  NeedsAd = false;
  PutOffAdOffer();
  GlobalVars::Get().Save();
  NextSpin();
}

// A video not watched to its end changes nothing: the offer's timer stays where it was raised.
// No reward: one sentence says why (a video cut short, or none to show), and the machine goes on
// once it is read.
void GameController::VideoAdRewardedEvent(bool OK) {
  AdBonusGame* coffins = OK ? AdBonus.get() : nullptr;
  if (coffins == nullptr) {
    ResumeMusic();
    const AdViewer* gateway = AdViewer::Instance;
    const bool skipped =
        !OK && gateway != nullptr && gateway->LastResult() == engine::AdResult::Skipped;
    if (OK || MBTemplate == nullptr) {
      NextSpin();
      return;
    }
    const Ref<GameController> self(this);
    MessageBox::MakeUnder(GetWorld(), *MBTemplate, Holder.get())
        .Open(
            AdViewer::kNoRewardTitle,
            skipped ? "Watch the video to the end to open the coffins." : AdViewer::kNoVideoMessage,
            [self](int32_t) {
              if (self) self->NextSpin();
            },
            "OK", "");
    return;
  }
  NoteBonusForChain();
  const Ref<GameController> self(this);
  coffins->Begin([self](int32_t amount) {
    if (self) self->DONE_AdBonus(amount);
  });
}

// The state is saved before the credit and before the bet is set to 25: the saved bet is the
// player's own, and the prize reaches the saved balance with the save at the end of its count.
void GameController::DONE_AdBonus(int32_t Amount) {
  GlobalVars& vars = GlobalVars::Get();
  PutOffAdOffer();
  vars.Save();
  NeedsAd = false;
  ResumeMusic();
  GetWorld().Log().Debug("Ad Bonus: " + std::to_string(Amount));
  if (Amount >= 1) {
    IncTickets(Amount);
    StartNextSpinWait(1.0f, [this] { NextSpin(); });
    return;
  }
  GetWorld().Log().Debug("Starting ad bonus minigame");
  StoredBet = vars.Bet;
  vars.PlayersOwnBet = vars.Bet;
  vars.Bet = kAdBonusMiniGameBet;
  StartMiniGame();
}

}  // namespace game
