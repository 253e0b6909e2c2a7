// GameController: grading a win against the bet, and the big-win celebration.
//
// A win of more than 10, 50 or 100 times the bet per line is a big, huge or epic win (the
// comparisons are strict). The celebration grows the window in while it fades in, counts the
// amount up from 0, holds it, and shrinks it away: 2.5 s, one part of the presentation
// (hand_off.cpp). A tap while it grows or counts jumps to the amount, which then holds. The amount
// counts as a fraction of a 64-bit total, so it ends on the exact amount however large, and the
// grading compares in 64 bits.
#include <cmath>

#include "engine/format.h"
#include "engine/world.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {
namespace {

struct Grade {
  int32_t GameController::*Threshold;
  std::size_t Sound;
  std::string_view Title;
};

// From the top: the first that holds is taken.
constexpr std::array<Grade, 3> kGrades = {{
    {&GameController::WINAMOUNT_Epic, 2, "EPIC Win!"},
    {&GameController::WINAMOUNT_Huge, 1, "HUGE Win!"},
    {&GameController::WINAMOUNT_Big, 0, "Big Win!"},
}};

}  // namespace

// A replay has no celebration: that is the fanfare of a win just paid.
bool GameController::DisplayWinEffect() {
  if (Replaying()) return false;
  const int64_t bet = GlobalVars::Get().Bet;
  for (const Grade& grade : kGrades) {
    if (int64_t{TotalWin} <= int64_t{this->*grade.Threshold} * bet) continue;
    if (grade.Sound < BigWinSounds.size()) {
      Player().PlayOneShot(BigWinSounds[grade.Sound], GlobalVars::Get().SoundVolume);
    }
    if (auto* title = BigWinTitleText.get()) title->Text.assign(grade.Title);
    ProcessBigWinWindow();
    return true;
  }
  return false;
}

// Called once the last reel's stop is drawn, while that reel still turns: the outcome is known,
// so a celebration to come has its window's art made now rather than in the frame it shows.
void GameController::ReadyBigWinIfComing() {
  const int32_t bet = GlobalVars::Get().Bet;
  const int64_t win = TestWinScore(EvaluateWindow(Window(true), Rules()), bet);
  if (win <= int64_t{WINAMOUNT_Big} * bet) return;
  if (auto* window = BigWinWindow.get()) GetWorld().AskArtAhead(*window);
}

void GameController::ProcessBigWinWindow() {
  BeginPresentationPart();
  engine::World& world = GetWorld();
  if (Confetti != nullptr) {
    engine::GameObject& burst = world.Instantiate(*Confetti, nullptr, {0.0f, 0.0f}, 0.0f);
    burst.SetLocalPosition(Confetti->LocalPosition);
  }
  if (auto* window = BigWinWindow.get()) window->SetActive(true);
  ShowBigWinAmount(0);
  PlayWinEffectSound();

  const auto count_up = [this] {
    const int64_t total = TotalWin;  // read as the count starts
    GetWorld().GetTweens().Start(
        {.Key = "BFlashWinWait",
         .Owner = this,
         .Seconds = 1.0f,
         .OnProgress =
             [this, total](float fraction) {
               ShowBigWinAmount(static_cast<int64_t>(
                   std::trunc(static_cast<double>(total) * static_cast<double>(fraction))));
             },
         .OnComplete = [this] { HoldBigWin(); }});
  };
  GetWorld().GetTweens().Start({.Key = "BWinFadeIn",
                                .Owner = this,
                                .Seconds = 0.25f,
                                .OnProgress = [this](float value) { SetBigWinSize(value); },
                                .OnComplete = count_up});
}

void GameController::SetBigWinSize(float value) {
  if (auto* window = BigWinWindow.get()) {
    window->SetLocalScale({value, value});
    if (auto* fader = window->GetComponent<engine::PanelFader>()) fader->Alpha = value;
  }
}

void GameController::ShowBigWinAmount(int64_t shown) {
  if (auto* amount = BigWinAmountText.get())
    engine::FormatTo(amount->Text, DisplayBigWinText, {shown});
}

// The amount stays a second, then the window shrinks away and its part ends.
void GameController::HoldBigWin() {
  GetWorld().GetTweens().Start(
      {.Key = "BFlashWinWait2", .Owner = this, .Seconds = 1.0f, .OnComplete = [this] {
         GetWorld().GetTweens().Start({.Key = "BFlashWin",
                                       .Owner = this,
                                       .From = 1.0f,
                                       .To = 0.0f,
                                       .Seconds = 0.25f,
                                       .OnProgress = [this](float value) { SetBigWinSize(value); },
                                       .OnComplete =
                                           [this] {
                                             if (auto* window = BigWinWindow.get()) {
                                               window->SetActive(false);
                                             }
                                             EndPresentationPart();
                                           }});
       }});
}

// The count (and the grow before it) ends at once on the exact amount; the hold and the shrink
// keep their time.
void GameController::CLICK_SkipBigWinCount() {
  engine::Tweens& tweens = GetWorld().GetTweens();
  if (!tweens.IsRunning("BWinFadeIn") && !tweens.IsRunning("BFlashWinWait")) return;
  tweens.Stop("BWinFadeIn");
  tweens.Stop("BFlashWinWait");
  SetBigWinSize(1.0f);
  ShowBigWinAmount(TotalWin);
  HoldBigWin();
}

}  // namespace game
