// GameController: start-up, the frame, the balance count, the bet ladders, sounds, options and
// quit.
#include "slot/game_controller.h"

#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/check.h"
#include "engine/clock.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/world.h"
#include "rules/bets.h"
#include "state/balance_journal.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {
namespace {

constexpr std::string_view KeyText(BalanceCount::Key key) {
  return key == BalanceCount::Key::Charge ? "DecTickets" : "IncTickets";
}

// The bet above `bet` on the ladder; the top, and any bet off the ladder, go to its foot.
template <std::size_t N>
int32_t StepUp(const std::array<int32_t, N>& ladder, int32_t bet) {
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (ladder[i] == bet) return ladder[i + 1];
  }
  return ladder.front();
}

// The bet below `bet`; the foot wraps to the top, and a bet off the ladder goes to 100.
int32_t StepDown(int32_t bet) {
  for (std::size_t i = 0; i < kBetLadder.size(); ++i) {
    if (kBetLadder[i] == bet) return i == 0 ? kBetLadder.back() : kBetLadder[i - 1];
  }
  return 100;
}

}  // namespace

// --- Start-up -----------------------------------------------------------------------------

void GameController::Start() {
  GlobalVars& vars = GlobalVars::Get();
  vars.Load();
  // The title's Play set the busy pointer for the load; the machine is here.
  GetWorld().Host().SetBusyIndicator(false);
  SoundPlayer = GetComponent<engine::AudioPlayer>();
  Player();  // the scene must give the controller its own player
  UpdateBetButton();
  if (auto* mini_game = Minigame.get()) mini_game->Owner().SetActive(false);
  Order = {kStripA, kStripA, kStripB};
  Reel1 = GetReelStop(1);
  Reel2 = GetReelStop(2);
  Reel3 = GetReelStop(3);
  UpdateReel(1, Reel1);
  UpdateReel(4, Reel2);
  UpdateReel(7, Reel3);
  DecTickets(0);
  ResetWinMeter();
  for (const auto& line : Paylines) {
    if (auto* sprite = line ? line->GetComponent<engine::Sprite>() : nullptr) sprite->Tint.a = 0;
  }
  PlayWinEffectSound();
  PutOffAdOffer();
  UpdateBetButton();
  if (auto* ad_bonus = AdBonus.get()) ad_bonus->Owner().SetActive(false);
  if (auto* first = PayTableAmountsText.empty() ? nullptr : PayTableAmountsText[0].get()) {
    PayTextColor = first->TextColor;
  }
  // Finished at the first frame, once every component of the scene has started; until then
  // nothing can be pressed.
  if (!vars.SpinUnderWay.empty()) {
    resume_due_ = true;
    SetSpinButtonInteractable(false);
    SetBetButtonsInteractable(false);
    SetQuitInteractable(false);
  }
}

// --- The frame ----------------------------------------------------------------------------

// After the frame's spin steps (FixedUpdate, spin_cycle.cpp): the spinning reels drawn where the
// frame's moment has them, then the scene's timers.
void GameController::Update() {
  if (resume_due_) {
    resume_due_ = false;
    FinishInterruptedSpin();
  }
  GlideSpinningReels();
  RunFrameTimers();
}

// --- Balance count --------------------------------------------------------------------------

int64_t GameController::ExactTickets() {
  return balance_.Exact(GlobalVars::Get().Tickets);
}

void GameController::DecTickets(int32_t Amount) {
  GlobalVars& vars = GlobalVars::Get();
  if (ExactTickets() - Amount < 100) {
    WriteBalance(balance_.Jump(vars.Tickets, 100));
    vars.NoteBalance(BalanceJournal::Entry::TopUp, 100, ExactTickets());
  }
  StartCount(BalanceCount::Key::Charge, -int64_t{Amount});
  if (Amount != 0)
    vars.NoteBalance(BalanceJournal::Entry::Charge, -int64_t{Amount}, ExactTickets());
}

void GameController::IncTickets(int32_t Amount) {
  StartCount(BalanceCount::Key::Credit, Amount);
  GlobalVars::Get().NoteBalance(BalanceJournal::Entry::Credit, Amount, ExactTickets());
}

void GameController::StartCount(BalanceCount::Key key, int64_t delta) {
  balance_.Start(GlobalVars::Get().Tickets, key, delta);
  // The tween's first progress call, made inside Start, is the count's first write.
  GetWorld().GetTweens().Start({
      .Key = KeyText(key),
      .Owner = this,
      .From = 0.0f,
      .To = 1.0f,
      .Seconds = 1.0f,
      .OnProgress = [this, key](float fraction) { WriteBalance(balance_.Advance(key, fraction)); },
      .OnComplete =
          [this, key] {
            WriteBalance(balance_.End(key));
            GlobalVars::Get().Save();
          },
  });
}

void GameController::WriteBalance(int32_t value) {
  GlobalVars& vars = GlobalVars::Get();
  vars.Tickets = value;
  vars.TicketsStillCounting = ExactTickets() - value;
  if (auto* label = TicketsText.get()) engine::FormatTo(label->Text, DisplayTickets, {value});
}

// Leaving the scene, pausing or closing must not cost the player a charge or a credit.
void GameController::FinishCountsNow() {
  if (!balance_.Counting()) return;
  engine::Tweens& tweens = GetWorld().GetTweens();
  tweens.Stop(KeyText(BalanceCount::Key::Charge));
  tweens.Stop(KeyText(BalanceCount::Key::Credit));
  WriteBalance(balance_.FinishNow(GlobalVars::Get().Tickets));
  GlobalVars::Get().Save();
}

// Pausing is not closing: play resumes where it was. But a phone may end a paused game without
// a word, so what was shown as won is credited now: a coffin prize already picked, a daily
// bonus announced (its dialog stays open; answering it then credits nothing more), and every
// running count finishes. Then the state is saved, counts or not, so a bet just chosen and
// the switches of an options window are kept too.
void GameController::OnApplicationPause() {
  if (auto* coffins = AdBonus.get()) coffins->SettleNow();
  CreditAnnouncedBonuses();
  FinishCountsNow();
  GlobalVars::Get().Save();
}

void GameController::CreditAnnouncedBonuses() {
  if (const int64_t bonus = daily_bonus_.TakeAllOwed(); bonus > 0) {
    IncTickets(static_cast<int32_t>(bonus));
  }
}

void GameController::OnApplicationQuit() {
  SettleNow();
}

// The quit button is locked while a spin is owed, but a bonus dialog may be open; whatever the
// scene still owes is settled while all of it stands, and OnDestroy finishes the counts.
void GameController::OnSceneUnload() {
  SettleNow();
}

void GameController::OnDestroy() {
  FinishCountsNow();
}

// --- Bet ------------------------------------------------------------------------------------

void GameController::ResetWinMeter() {
  win_meter_ = 0;
  AddToWinMeter(0);
}

void GameController::AddToWinMeter(int64_t Amount) {
  win_meter_ += Amount;
  if (auto* label = WinMeterText.get()) engine::FormatTo(label->Text, "{0:N0}", {win_meter_});
}

void GameController::UpdateBetButton() {
  const GlobalVars& vars = GlobalVars::Get();
  const int32_t bet = vars.Bet;
  if (auto* total = TotalBetText.get()) {
    engine::FormatTo(total->Text, "Total Bet: {0}", {5 * int64_t{bet}});
  }
  if (auto* per_line = BetText.get()) engine::FormatTo(per_line->Text, "{0}", {bet});
  if (ExactTickets() >= 5 * int64_t{bet}) SetSpinButtonInteractable(true);
  for (std::size_t i = 0; i < PayTableAmountsText.size(); ++i) {
    const int32_t factor = GetWinAmount(static_cast<Wins>(i));
    if (auto* label = PayTableAmountsText[i].get()) {
      engine::FormatTo(label->Text, "{0:N0}", {int64_t{factor} * bet});
    }
  }
}

void GameController::CLICK_RaiseBet() {
  PlaySound(ButtonSound);
  GlobalVars::Get().Bet = StepUp(kBetLadder, GlobalVars::Get().Bet);
  UpdateBetButton();
}

void GameController::CLICK_LowerBet() {
  PlaySound(ButtonSound);
  GlobalVars::Get().Bet = StepDown(GlobalVars::Get().Bet);
  UpdateBetButton();
}

void GameController::CLICK_Bet() {
  PlaySound(ButtonSound);
  GlobalVars::Get().Bet = StepUp(kShortBetLadder, GlobalVars::Get().Bet);
  UpdateBetButton();
}

void GameController::SetBetButtonsInteractable(bool interactable) {
  if (auto* raise = Button_RaiseBet.get()) raise->Interactable = interactable;
  if (auto* lower = Button_LowerBet.get()) lower->Interactable = interactable;
  if (auto* history = ButtonHistory.get()) history->Interactable = interactable;
  ShowStopWhileAutoSpinRuns();
}

void GameController::SetQuitInteractable(bool interactable) {
  if (auto* quit = ButtonQuit.get()) quit->Interactable = interactable;
}

void GameController::SetTapToStopInteractable(bool interactable) {
  if (auto* tap = TapToStop.get()) tap->Interactable = interactable;
}

void GameController::SetSpinButtonInteractable(bool interactable) {
  if (auto* button = ButtonSpin ? ButtonSpin->GetComponent<engine::Button>() : nullptr) {
    button->Interactable = interactable;
  }
}

// --- Sounds, options and quit ----------------------------------------------------------------

engine::AudioPlayer& GameController::Player() {
  engine::AudioPlayer* player = SoundPlayer.get();
  engine::Check(player != nullptr, "the game controller needs an audio player on its object");
  return *player;
}

void GameController::PlaySound(const engine::AudioClip& Which) {
  Player().PlayOneShot(Which, GlobalVars::Get().SoundVolume);
}

void GameController::PlayWinEffectSound() {
  if (Voices.empty()) return;
  const int32_t pick = GetWorld().Random().Range(0, static_cast<int32_t>(Voices.size()));
  PlaySound(Voices[static_cast<std::size_t>(pick)]);
}

void GameController::CLICK_Options() {
  PlaySound(ButtonSound);
  if (OptionsScreen != nullptr) GetWorld().Instantiate(*OptionsScreen);
}

void GameController::CLICK_Quit() {
  PlaySound(ButtonSound);
  GetWorld().LoadScene(kTitleSceneName);
}

}  // namespace game
