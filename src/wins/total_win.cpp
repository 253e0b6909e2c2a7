// GameController: the total of a multi-line win.
//
// After the last line of a multi-line win the total fades in, stays 1.25 s and fades out
// (1.75 s in all), under the keys the line texts used: the lines are over by then, so the two
// never overlap. Its end clears the pay-table highlights and ends its part of the
// presentation (hand_off.cpp).
#include "engine/format.h"
#include "engine/world.h"
#include "slot/game_controller.h"

namespace game {

void GameController::ShowTotalWinTextWindow() {
  BeginPresentationPart();
  SetWinShowing(WinShowing::Total);
  if (auto* window = WinTextWindow.get()) window->SetActive(true);
  if (auto* text = WinText.get()) engine::FormatTo(text->Text, DisplayTotalWinText, {TotalWin});
  FadeWinText("WinFadeIn", 0.0f, 1.0f, 0.25f, [this] {
    GetWorld().GetTweens().Start(
        {.Key = "FlashWinWait", .Owner = this, .Seconds = 1.25f, .OnComplete = [this] {
           FadeWinText("FlashWin", 1.0f, 0.0f, 0.25f, [this] { DONE_TotalWin(); });
         }});
  });
}

void GameController::DONE_TotalWin() {
  SetWinShowing(WinShowing::Nothing);
  ResetPayTableColors();
  EndPresentationPart();
}

}  // namespace game
