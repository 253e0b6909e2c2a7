// GameController: the spin history's panel and the replay of a past spin.
//
// The history button opens the panel while the machine waits for the player (it is locked with
// the bet buttons); a tap on one of its spins closes it and replays that spin. A replay is the
// normal cycle on the row's stops (given as a script's are, so nothing is drawn; the extra moves
// are fixed instead of drawn), with two differences the cycle asks Replaying() about: the lines
// pay at the row's bet, and nothing is owed: no charge, credit, save, record, celebration or win
// sound. The reels' own sounds play (the whirr, the stops, a move-up). The stops decide what is
// shown, never the row's own account of it: a row whose stops give another result (a file edited by
// hand) shows what the stops give, and a mini game only when they ask for one, with the row's
// chests and picks.
//
// While a replay runs, the banner "REPLAY" stays up and a touch area over everything but the
// dialogs ends it at a tap. It ends by itself a while after its presentation. Ending puts back
// what the cycle wrote (the reels where they stood, the last spin's result and the flags) and
// hands the controls back as they were; SettleNow ends one first, so closing the application or
// leaving the scene settles and writes nothing for it.
#include <utility>

#include "bonus/mini_game.h"
#include "engine/world.h"
#include "screens/history_panel.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {
namespace {

// The moves before the first stop check: a draw of 12 to 23 in a real spin, the middle here.
constexpr int32_t kReplayExtraMoves = 17;
// How long the end of a replay stays on screen: the last line's text holds two seconds.
constexpr float kReplayHoldSeconds = 2.25f;
constexpr float kReplayHoldAfterMiniGame = 0.5f;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.get()) target->SetActive(shown);
}

}  // namespace

void GameController::CLICK_History() {
  PlaySound(ButtonSound);
  if (HistoryScreen == nullptr || Replaying() || ReelsSpinning) return;
  engine::GameObject& made = GetWorld().Instantiate(*HistoryScreen, Holder.get());
  made.SetLocalPosition({});
  if (auto* panel = made.GetComponent<HistoryPanel>()) {
    const Ref<GameController> self(this);
    panel->Open(GlobalVars::Get().SpinHistory(), Order, [self](const SpinHistoryEntry& entry) {
      if (self) self->Replay(entry);
    });
  }
}

void GameController::Replay(const SpinHistoryEntry& entry) {
  if (Replaying() || !ControlsArePlayers()) return;
  replay_.emplace(ReplayState{entry, AtRest()});
  SetShown(ReplayBanner, true);
  if (auto* stop = ButtonStopReplay.get()) stop->Owner().SetActive(true);
  // The row's stops take the place of the draws, as a script's do; a script's own stops wait for
  // the next real spin.
  const auto scripted = std::exchange(next_stops_, entry.Stops);
  StartReels(kReplayExtraMoves);
  next_stops_ = scripted;
}

void GameController::CLICK_StopReplay() {
  if (!Replaying()) return;
  PlaySound(ButtonSound);
  EndReplay();
}

// The reels have landed and the window is evaluated: its lines, or its mini game, or the pause.
void GameController::ReplayLanded() {
  if (TotalWin >= 1) {
    DoWins(0);
    return;
  }
  ReplayPresented();
}

// The presentation's hand-off: the mini game as it was picked, when the stops ask for one and the
// row has its chests; then the pause that ends the replay.
void GameController::ReplayPresented() {
  MiniGame* mini_game = Minigame.get();
  const SpinHistoryEntry& entry = replay_->Entry;
  const bool shows_mini_game = NeedsMiniGame && mini_game != nullptr && !entry.Chests.empty();
  NeedsMiniGame = false;
  const Ref<GameController> self(this);
  if (shows_mini_game && mini_game->Replay(entry.Chests, entry.Picks, [self](int32_t) {
        if (self) self->HoldReplay(kReplayHoldAfterMiniGame);
      })) {
    if (auto* table = PayTableAmounts.get()) table->SetActive(false);
    return;
  }
  HoldReplay(kReplayHoldSeconds);
}

void GameController::HoldReplay(float seconds) {
  GetWorld().GetTweens().Start(
      {.Key = "ReplayHold", .Owner = this, .Seconds = seconds, .OnComplete = [this] {
         EndReplay();
       }});
}

void GameController::EndReplay() {
  if (!replay_) return;
  engine::Tweens& tweens = GetWorld().GetTweens();
  tweens.Stop("ReplayHold");
  for (int32_t slot = 1; slot <= 9; ++slot) {
    tweens.Stop(engine::TweenKey::Numbered("MoveReel", slot, "Down").View());
  }
  StopPresentation();
  ClearPreviousPresentation();
  if (auto* mini_game = Minigame.get()) mini_game->EndReplay();
  if (auto* table = PayTableAmounts.get()) table->SetActive(true);
  Player().Stop();  // the reels' whirr, if they still spin
  const MachineAtRest before = replay_->Before;
  replay_.reset();
  PutBack(before);
  SetShown(ReplayBanner, false);
  if (auto* stop = ButtonStopReplay.get()) stop->Owner().SetActive(false);
}

GameController::MachineAtRest GameController::AtRest() {
  const auto* spin = ButtonSpin ? ButtonSpin->GetComponent<engine::Button>() : nullptr;
  const engine::Button* quit = ButtonQuit.get();
  return {.Positions = {Reel1, Reel2, Reel3},
          .Stops = {ReelStop1, ReelStop2, ReelStop3},
          .WinCoins = WinCoins,
          .WinCount = WinCount,
          .WinLines = WinLines,
          .LineWinAmounts = LineWinAmounts,
          .LineWinType = LineWinType,
          .TotalWin = TotalWin,
          .Multiplier = Multiplier,
          .NeedsMiniGame = NeedsMiniGame,
          .NewSpinTillWin = NewSpinTillWin,
          .SpinInteractable = spin != nullptr && spin->Interactable,
          .QuitInteractable = quit != nullptr && quit->Interactable};
}

// The machine as the replay found it: waiting for the player, the reels on the last real spin's
// window, its result in the fields, the controls as they were.
void GameController::PutBack(const MachineAtRest& before) {
  ReelsSpinning = false;
  ReelSpinning1 = ReelSpinning2 = ReelSpinning3 = false;
  landing_ = {};
  spin_stops_.reset();
  StopAsked = false;
  SmoothSpin = 0;
  Reel1 = before.Positions[0];
  Reel2 = before.Positions[1];
  Reel3 = before.Positions[2];
  ReelStop1 = before.Stops[0];
  ReelStop2 = before.Stops[1];
  ReelStop3 = before.Stops[2];
  WinCoins = before.WinCoins;
  WinCount = before.WinCount;
  WinLines = before.WinLines;
  LineWinAmounts = before.LineWinAmounts;
  LineWinType = before.LineWinType;
  TotalWin = before.TotalWin;
  Multiplier = before.Multiplier;
  NeedsMiniGame = before.NeedsMiniGame;
  NewSpinTillWin = before.NewSpinTillWin;
  UpdateReel(1, Reel1);
  UpdateReel(4, Reel2);
  UpdateReel(7, Reel3);
  SetTapToStopInteractable(false);
  SetSpinButtonInteractable(before.SpinInteractable);
  SetBetButtonsInteractable(true);  // a replay starts only while they are the player's
  SetQuitInteractable(before.QuitInteractable);
}

}  // namespace game
