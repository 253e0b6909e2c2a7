// GameController: grading a win against the bet, and the big-win celebration.
//
// A win of more than 10, 50 or 100 times the bet per line is a big, huge or epic win (the
// comparisons are strict). The celebration grows the window in while it fades in, counts the
// amount up from 0, holds it, and shrinks it away: 2.5 s, one part of the presentation
// (hand_off.cpp). The amount counts as a fraction of a 64-bit total, so it ends on the exact
// amount however large, and the grading compares in 64 bits.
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

bool GameController::DisplayWinEffect() {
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

void GameController::ProcessBigWinWindow() {
  BeginPresentationPart();
  engine::World& world = GetWorld();
  if (Confetti != nullptr) {
    engine::GameObject& burst = world.Instantiate(*Confetti, nullptr, {0.0f, 0.0f}, 0.0f);
    burst.SetLocalPosition(Confetti->LocalPosition);
  }
  if (auto* window = BigWinWindow.get()) window->SetActive(true);
  if (auto* amount = BigWinAmountText.get()) engine::FormatTo(amount->Text, DisplayBigWinText, {0});
  PlayWinEffectSound();

  const auto grow = [this](float value) {
    if (auto* window = BigWinWindow.get()) {
      window->SetLocalScale({value, value});
      if (auto* fader = window->GetComponent<engine::PanelFader>()) fader->Alpha = value;
    }
  };
  const auto shrink_away = [this, grow] {
    GetWorld().GetTweens().Start({.Key = "BFlashWin",
                                  .Owner = this,
                                  .From = 1.0f,
                                  .To = 0.0f,
                                  .Seconds = 0.25f,
                                  .OnProgress = grow,
                                  .OnComplete = [this] {
                                    if (auto* window = BigWinWindow.get()) window->SetActive(false);
                                    EndPresentationPart();
                                  }});
  };
  const auto hold = [this, shrink_away] {
    GetWorld().GetTweens().Start(
        {.Key = "BFlashWinWait2", .Owner = this, .Seconds = 1.0f, .OnComplete = shrink_away});
  };
  const auto count_up = [this, hold] {
    const int64_t total = TotalWin;  // read as the count starts
    GetWorld().GetTweens().Start(
        {.Key = "BFlashWinWait",
         .Owner = this,
         .Seconds = 1.0f,
         .OnProgress =
             [this, total](float fraction) {
               const auto shown = static_cast<int64_t>(
                   std::trunc(static_cast<double>(total) * static_cast<double>(fraction)));
               if (auto* amount = BigWinAmountText.get()) {
                 engine::FormatTo(amount->Text, DisplayBigWinText, {shown});
               }
             },
         .OnComplete = hold});
  };
  GetWorld().GetTweens().Start({.Key = "BWinFadeIn",
                                .Owner = this,
                                .Seconds = 0.25f,
                                .OnProgress = grow,
                                .OnComplete = count_up});
}

}  // namespace game
