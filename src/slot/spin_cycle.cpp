// GameController: the spin cycle, from the press to the next spin.
//
// The spin clock runs from the fixed step: one spin step per 20 ms of game time, whatever the
// frame rate, or three with the quick-spin switch on. A tap on the reels runs the steps left at
// once instead, up to one more stop per fixed step, so the reels still land one after the other.
// Either way the steps are the same ones in the same order. Steps alternate between a lifted redraw
// (SmoothSpin 32) and a move, so a spinning reel advances one position every 40 ms. Reels stop
// strictly in the order 1, 2, 3, each stop drawn when the reel before it stops; reel 3's stop gets
// a second draw that keeps the lower-paying of two in 74 spins of 100. The end of reel 3's landing
// calls FinishSpin, and every path after a spin comes back to NextSpin. Between two steps the frame
// draws the reels where their motion has them (reels.cpp), from the spin clock's MoveProgress.
// Auto-spin's chain runs from the toggle switched on until it is switched off, by the player, by
// a balance short of the bet or by one of the limits the player chose, each judged at NextSpin.
#include <algorithm>
#include <utility>

#include "engine/check.h"
#include "engine/format.h"
#include "engine/random.h"
#include "engine/world.h"
#include "rules/reel_model.h"
#include "screens/auto_spin_limits_panel.h"
#include "screens/message_box.h"
#include "slot/game_controller.h"
#include "slot/spin_row.h"
#include "state/balance_journal.h"
#include "state/global_vars.h"

namespace game {
namespace {

constexpr int32_t kSmoothSpinLift = 32;
constexpr int32_t kSmoothSpinLimit = 46;
// The step whose lift would pass the limit is the move.
constexpr int32_t kStepsPerMove = kSmoothSpinLimit / kSmoothSpinLift + 1;

// Wide, so no bet at all can overflow it; a loaded bet is within 1 to 250 anyway.
int64_t TotalBet() {
  return 5 * int64_t{GlobalVars::Get().Bet};
}

}  // namespace

// --- The press ----------------------------------------------------------------------------

void GameController::CLICK_Spin() {
  engine::World& world = GetWorld();
  if (Confetti != nullptr) {
    engine::GameObject& burst = world.Instantiate(*Confetti, nullptr, {0.0f, 0.0f}, 0.0f);
    burst.SetLocalPosition(Confetti->LocalPosition);
  }
  PlaySound(ButtonSound);
  GlobalVars& vars = GlobalVars::Get();
  const int64_t total_bet = TotalBet();
  // The balance with every running count at its end: a credit still counting up is the
  // player's already.
  if (ExactTickets() < total_bet) {
    SetSpinButtonInteractable(false);
    SetBetButtonsInteractable(true);
    return;
  }
  if (SpinTillWin) {
    // A run's spins are charged at once, without a count; the label waits for the next count.
    vars.Tickets = balance_.Jump(vars.Tickets, -total_bet);
    vars.NoteBalance(BalanceJournal::Entry::Charge, -total_bet, ExactTickets());
  } else {
    DecTickets(static_cast<int32_t>(total_bet));  // covered by the balance, so it fits
  }
  if (chain_) {
    ++chain_->SpinsCharged;
    chain_->BonusCame = false;
    ShowSpinsLeft();
  }
  ResetWinMeter();
  RecordSpinUnderWay();
  BeginSpinRow(world, vars.Bet);
  StartSpin();
  // The charge and what decides the outcome, in one transaction: killed from here on, the next
  // start finishes this spin (and writes its history row).
  vars.Save();
}

void GameController::StartSpin() {
  StartReels(12 + GetWorld().Random().Range(0, 12));
}

void GameController::StartReels(int32_t extra_moves) {
  GlobalVars& vars = GlobalVars::Get();
  SetBetButtonsInteractable(false);
  SetSpinButtonInteractable(false);
  SetQuitInteractable(false);  // the spin is charged: it is owed its outcome
  SetTapToStopInteractable(true);
  StopAsked = false;
  ClearPreviousPresentation();
  spin_stops_ = std::exchange(next_stops_, std::nullopt);
  landing_ = {};
  NeedsMiniGame = false;
  ReelsSpinning = true;
  engine::AudioPlayer& player = Player();
  player.Clip = ReelsSpinMusic;
  player.Loop = true;
  player.SetVolume(vars.SoundVolume);  // the reels' whirr is an effect, not music
  player.Play();
  SmoothSpin = 0;
  spin_steps_ = 0;
  JustMoveCount = extra_moves;
  ReelSpinning1 = ReelSpinning2 = ReelSpinning3 = true;
  ReelStop1 = NextStop(1);
  ReelStop2 = -1;
  ReelStop3 = -1;
  Multiplier = 1;
  SpinUpdateTimer = SpinStepMilliseconds;
}

// --- The spin clock -------------------------------------------------------------------------

void GameController::FixedUpdate() {
  if (!ReelsSpinning) return;
  if (StopAsked && RunStepsToNextStop()) return;
  SpinUpdateTimer -= static_cast<float>(1000.0 * SpinClockRate() * GetWorld().FixedDeltaTime());
  while (SpinUpdateTimer <= 0.0f) {
    SpinUpdateTimer += SpinStepMilliseconds;
    if (ReelsSpinning) DoSpinning();
  }
}

float GameController::SpinClockRate() {
  return GlobalVars::Get().QuickSpin == 1 ? 3.0f : 1.0f;
}

int32_t GameController::SpinningReelCount() const {
  return int32_t{ReelSpinning1} + int32_t{ReelSpinning2} + int32_t{ReelSpinning3};
}

void GameController::CLICK_TapToStop() {
  // Refused once the last reel has stopped: its landing and the result come in their own time.
  if (!ReelSpinning3) return;
  StopAsked = true;
}

// A stop is at most the extra moves and a turn of the reel away, so the bound is never reached;
// it only keeps a broken stop from hanging the frame.
bool GameController::RunStepsToNextStop() {
  constexpr int32_t kMostStepsToAStop = kStepsPerMove * (24 + kReelPositions);
  const int32_t spinning = SpinningReelCount();
  if (spinning == 0) return false;
  for (int32_t step = 0; step < kMostStepsToAStop && SpinningReelCount() == spinning; ++step) {
    DoSpinning();
  }
  SpinUpdateTimer = SpinStepMilliseconds;  // the clock goes on from this step
  return true;
}

// The spin clock's own time since the last spin step (the step's lateness, if a fixed step is
// longer than a spin step, included), plus the time the frame has come past the last fixed step.
// Before the press's first step, the motion starts from the fixed step before it.
float GameController::MoveProgress() const {
  const engine::World& world = GetWorld();
  const double since_step =
      SpinStepMilliseconds - SpinUpdateTimer +
      1000.0 * SpinClockRate() * world.FixedDeltaTime() * world.FixedStepFraction();
  const double into_step = std::clamp(since_step / SpinStepMilliseconds, 0.0, 1.0);
  const int32_t steps_since_move = SmoothSpin / kSmoothSpinLift;
  return static_cast<float>((steps_since_move + into_step) / kStepsPerMove);
}

void GameController::DoSpinning() {
  ++spin_steps_;
  SmoothSpin += kSmoothSpinLift;
  if (SmoothSpin > kSmoothSpinLimit) {
    SmoothSpin = 0;
    UpdateSpin();
  } else {
    RedrawSpinningReels();
  }
}

void GameController::UpdateSpin() {
  JustSpin();
  if (JustMoveCount > 0) {
    --JustMoveCount;
    return;
  }
  // The three checks follow one another, so a reel may stop on the same move as the one before.
  if (ReelSpinning1 && Reel1 == ReelStop1) {
    StopReel(1);
    DrawStopsAfter(1);
  }
  if (ReelSpinning2 && !ReelSpinning1 && Reel2 == ReelStop2) {
    StopReel(2);
    CatchUpMoveUp1();
    DrawStopsAfter(2);
  }
  if (ReelSpinning3 && !ReelSpinning2 && Reel3 == ReelStop3) {
    Player().Stop();  // the spin music ends with the last reel
    SetTapToStopInteractable(false);
    StopReel(3);
  }
}

// A stop chosen by a script takes the place of the draw; otherwise the reel's stop is drawn.
int32_t GameController::NextStop(int32_t reel) {
  if (spin_stops_) return (*spin_stops_)[static_cast<std::size_t>(reel - 1)];
  return GetReelStop(reel);
}

// Reel 1's stop draws reel 2's; reel 2's draws reel 3's, with its second draw.
void GameController::DrawStopsAfter(int32_t reel) {
  if (reel == 1) {
    ReelStop2 = NextStop(2);
  } else if (reel == 2) {
    ReelStop3 = NextStop(3);
    if (!spin_stops_) SecondDrawForReel3();
    ReadyBigWinIfComing();
  }
}

void GameController::SetNextStops(int32_t stop1, int32_t stop2, int32_t stop3) {
  const auto valid = [](int32_t stop) { return stop >= 0 && stop < kReelPositions; };
  engine::Check(valid(stop1) && valid(stop2) && valid(stop3), "reel stops run from 0 to 25");
  next_stops_ = std::array<int32_t, 3>{stop1, stop2, stop3};
}

void GameController::JustSpin() {
  for (int32_t reel = 1; reel <= 3; ++reel) {
    const ReelView view = ViewOf(reel);
    if (view.Spinning) view.Position = view.Position == 0 ? kReelPositions - 1 : view.Position - 1;
  }
  RedrawSpinningReels();
}

void GameController::StopReel(int32_t reel) {
  if (reel == 1) reel1_stop_step_ = spin_steps_;
  const ReelView view = ViewOf(reel);
  PlayStopSound();
  view.Spinning = false;
  UpdateReel(view.BaseSlot, view.Position);
  landing_[static_cast<std::size_t>(reel - 1)] = true;
  StartLanding(view.BaseSlot);
}

void GameController::PlayStopSound() {
  PlaySound(ReelsStopSound);
}

// Reel 3 lands on the lower-paying of two draws in 74 spins of 100; a tie keeps the second.
void GameController::SecondDrawForReel3() {
  const int32_t first_stop = ReelStop3;
  const int32_t first_win = GetTestWin();
  if (GetWorld().Random().Range(0, kSecondDrawRolls) < kSecondDrawKeepsFirstBelow) return;
  ReelStop3 = GetReelStop(3);
  if (GetTestWin() > first_win) ReelStop3 = first_stop;
}

// --- Evaluation and hand-off --------------------------------------------------------------

// Lines 1 to 5 of the window the reels stand on, into the spin's result; the spin is over.
void GameController::EvaluateSpin() {
  TotalWin = 0;
  WinCount = 0;
  WinCoins = 0;
  NewSpinTillWin = false;
  const WindowOutcome outcome = EvaluateWindow(Window(false), Rules());
  for (int32_t line = 1; line <= kLineCount; ++line) {
    WinCoins = 0;
    ApplyLine(line, outcome[static_cast<std::size_t>(line - 1)], false);
    if (WinCoins >= 1) {
      WinLines[static_cast<std::size_t>(WinCount)] = line;
      LineWinAmounts[static_cast<std::size_t>(WinCount)] = WinCoins;
      ++WinCount;
      TotalWin += WinCoins;
    }
  }
  if (SpinTillWin) NewSpinTillWin = false;  // a run is not started again from within a run
  ReelsSpinning = false;
  spin_stops_.reset();
  if (Replaying()) return;  // a replay owes nothing and writes nothing
  win_owed_ = TotalWin >= 1;
  NoteSpinOutcome(*this);
  // Nothing to credit: the record goes (or stays, for the mini game) at once, so a kill from here
  // on finds nothing to finish. A win's record goes with its credit (CreditWin). The history row
  // goes with the record.
  if (!win_owed_) {
    GlobalVars& vars = GlobalVars::Get();
    vars.SpinUnderWay = NeedsMiniGame ? "chests" : "";
    if (!NeedsMiniGame) SettleSpinRow(ExactTickets());
    vars.Save();
  }
}

void GameController::FinishSpin() {
  EvaluateSpin();
  if (Replaying()) {
    ReplayLanded();
    return;
  }
  if (NeedsMiniGame) NoteBonusForChain();
  if (TotalWin >= 1) {
    SpinTillWin = NewSpinTillWin;
    NewSpinTillWin = false;
    DoWins(0);
    return;
  }
  if (!SpinTillWin) SpinTillWin = NewSpinTillWin;
  Player().PlayOneShot(ReelsSpinEnd, GlobalVars::Get().SoundVolume);  // may be empty: silent
  if (NeedsMiniGame) {
    SpinTillWin = false;
    BeginMiniGame(false);
    return;
  }
  NextSpin();
}

void GameController::NextSpin() {
  if (NeedsAd) {
    NeedsAd = false;
    engine::Check(MBTemplate != nullptr, "the game scene needs a message box template");
    const Ref<GameController> self(this);
    MessageBox::MakeUnder(GetWorld(), *MBTemplate, Holder.get())
        .Open(
            "Get a Reward", "Watch a short ad and get up to 25,000!",
            [self](int32_t answer) {
              if (self) self->DONE_MessageBox_Bonus(answer);
            },
            "Collect", "Skip");
    return;
  }
  engine::Toggle* auto_spin = AutoSpin.get();
  if (auto_spin != nullptr && (ExactTickets() < TotalBet() || ChainLimitReached())) {
    auto_spin->SetIsOn(false);
  }
  if (SpinTillWin || (auto_spin != nullptr && auto_spin->IsOn())) {
    StartNextSpinWait(2.0f, [this] { SpinAgain(); });
    return;
  }
  SetSpinButtonInteractable(true);
  SetBetButtonsInteractable(true);
  SetQuitInteractable(true);
}

// The pause before the next spin step; one key for the automatic spin's wait and the wait
// after a coffin prize, so starting either stops the other.
void GameController::StartNextSpinWait(float seconds, engine::Tweens::Completion then) {
  GetWorld().GetTweens().Start({.Key = "NextSpinWait",
                                .Owner = this,
                                .From = 1.0f,
                                .To = 0.0f,
                                .Seconds = seconds,
                                .OnComplete = std::move(then)});
}

void GameController::SpinAgain() {
  SetBetButtonsInteractable(false);
  SetSpinButtonInteractable(false);
  CLICK_Spin();
}

bool GameController::ControlsArePlayers() const {
  const engine::Button* raise = Button_RaiseBet.get();
  return raise != nullptr && raise->Interactable && !ReelsSpinning;
}

bool GameController::WaitsForPress() {
  const auto* spin = ButtonSpin ? ButtonSpin->GetComponent<engine::Button>() : nullptr;
  return spin != nullptr && spin->Interactable && ControlsArePlayers();
}

// The chain begins here, whatever the machine is doing: its count and its balance start now.
void GameController::SELECT_AutoSpin(bool IsOn) {
  if (IsOn) {
    chain_ = AutoSpinChain{.StartBalance = ExactTickets()};
  } else {
    chain_.reset();
  }
  ShowSpinsLeft();
  if (IsOn && WaitsForPress()) SpinAgain();
  ShowStopWhileAutoSpinRuns();
}

void GameController::CLICK_StopAutoSpin() {
  PlaySound(ButtonSound);
  if (auto* toggle = AutoSpin.get()) toggle->SetIsOn(false);
}

// --- Auto-spin's limits ------------------------------------------------------------------------

bool GameController::ChainLimitReached() {
  if (!chain_) return false;
  const AutoSpinLimits& limits = GlobalVars::Get().AutoSpin;
  const AutoSpinChain& chain = *chain_;
  if (limits.Spins > 0 && chain.SpinsCharged >= limits.Spins) return true;
  const int64_t fallen = chain.StartBalance - ExactTickets();
  if (limits.Loss > 0 && fallen > limits.Loss) return true;
  if (chain.SpinsCharged == 0) return false;  // the spin that ended was the player's own
  if (limits.WinTimesBet > 0 && win_meter_ >= int64_t{limits.WinTimesBet} * TotalBet()) {
    return true;
  }
  return limits.OnBonus == 1 && chain.BonusCame;
}

void GameController::NoteBonusForChain() {
  if (chain_) chain_->BonusCame = true;
}

void GameController::ShowSpinsLeft() {
  engine::TextLabel* caption = AutoSpinText.get();
  if (caption == nullptr) return;
  const int32_t count = GlobalVars::Get().AutoSpin.Spins;
  if (!chain_ || count == 0) {
    caption->Text = DisplayAutoSpin;
    return;
  }
  engine::FormatTo(caption->Text, DisplaySpinsLeft, {std::max(0, count - chain_->SpinsCharged)});
}

void GameController::CLICK_AutoSpinLimits() {
  PlaySound(ButtonSound);
  if (AutoSpinLimitsScreen == nullptr) return;
  engine::GameObject& screen = GetWorld().Instantiate(*AutoSpinLimitsScreen);
  if (auto* panel = screen.GetComponent<AutoSpinLimitsPanel>()) {
    const Ref<GameController> self(this);
    panel->Changed = [self] {
      if (self) self->ShowSpinsLeft();
    };
  }
}

// From the press of an automatic chain to the end of its last spin the spin button is locked;
// STOP stands over it then. A press refused for the balance gives the bet buttons back, and
// with them the player's own controls: no STOP then. Kept so by the switch's changes and the bet
// buttons' locking, the two things it hangs on.
void GameController::ShowStopWhileAutoSpinRuns() {
  engine::Button* stop = ButtonStopAuto.get();
  if (stop == nullptr) return;
  const engine::Toggle* toggle = AutoSpin.get();
  const engine::Button* raise = Button_RaiseBet.get();
  const bool runs = toggle != nullptr && toggle->IsOn() && raise != nullptr && !raise->Interactable;
  if (stop->Owner().ActiveSelf() != runs) stop->Owner().SetActive(runs);
}

}  // namespace game
