// GameController: the line-by-line win display.
//
// A single winning line is shown once and credited at once; several are shown one after the
// other, 1.25 s each, and credited when the total comes up (total_win.cpp). A line shows its
// text in the win window, lights its payline and highlights its row of the pay table; the
// payline steps carry the line's number in their keys, so the steps of two lines never stop
// one another. Whether a win is a big one is decided by DisplayWinEffect (big_win.cpp): for a
// single line the celebration takes the place of the line display. A skip (CLICK_SkipWin) jumps
// from wherever the display is to its end by the same steps the display would take, so it
// credits, hands off and starts a celebration exactly as the whole display would, only sooner.
#include "engine/format.h"
#include "engine/world.h"
#include "slot/game_controller.h"
#include "slot/spin_row.h"
#include "state/global_vars.h"

namespace game {
namespace {

void SetAlpha(const engine::Ref<engine::GameObject>& object, float alpha) {
  if (auto* fader = object ? object->GetComponent<engine::PanelFader>() : nullptr) {
    fader->Alpha = alpha;
  }
}

void SetLabelColor(std::vector<engine::Ref<engine::TextLabel>>& labels, int32_t index,
                   const engine::Color& color) {
  if (index < 0 || static_cast<std::size_t>(index) >= labels.size()) return;
  if (auto* label = labels[static_cast<std::size_t>(index)].get()) label->TextColor = color;
}

}  // namespace

void GameController::DoWins(int32_t Which) {
  const auto entry = static_cast<std::size_t>(Which);
  if (WinCount == 1) {
    if (!DisplayWinEffect()) {
      SetWinShowing(WinShowing::SingleLine);
      ShowWinTextWindow(Which, WinLines[entry], LineWinAmounts[entry], true);
      PlayWinSound(LineWinSound);
    }
    CreditWin();
    return;
  }
  if (Which == WinCount) {
    WinCount = 0;
    if (!DisplayWinEffect()) PlayWinSound(LineWinSound);
    CreditWin();
    ShowTotalWinTextWindow();
    return;
  }
  SetWinShowing(WinShowing::Lines);
  ShowWinTextWindow(Which, WinLines[entry], LineWinAmounts[entry], false);
  PlayWinSound(MultiLineWinSound);
}

void GameController::PlayWinSound(const engine::AudioClip& clip) {
  if (!Replaying()) PlaySound(clip);
}

// The credit and the record of the spin (cleared, or left for the mini game still owed) are
// saved together, with the spin's history row when nothing more is owed: no kill can pay the spin
// twice or not at all, nor write its row twice or not at all.
void GameController::CreditWin() {
  if (!win_owed_) return;
  win_owed_ = false;
  GlobalVars& vars = GlobalVars::Get();
  vars.SpinUnderWay = NeedsMiniGame ? "chests" : "";
  IncTickets(TotalWin);
  AddToWinMeter(TotalWin);
  if (!NeedsMiniGame) SettleSpinRow(ExactTickets());
  vars.Save();
}

void GameController::ShowWinTextWindow(int32_t Which, int32_t Line, int32_t WinAmount, bool Done) {
  if (auto* window = WinTextWindow.get()) window->SetActive(true);
  if (auto* text = WinText.get()) engine::FormatTo(text->Text, DisplayWinText, {Line, WinAmount});
  SetLabelColor(PayTableAmountsText, LineWinType[static_cast<std::size_t>(Line)], WinTextColor);
  StartPaylineSteps(Line);
  FadeWinText("WinFadeIn", 0.0f, 1.0f, 0.25f, [this, Which, Done] {
    if (Done) {
      DONE_LastWin();
    } else {
      DONE_FlashWin(Which + 1);
    }
  });
}

// The payline fades in over 0.25 s, stays lit for 0.95 s, and goes dark at once with its
// pay-table row back to normal, 1.2 s after the start.
void GameController::StartPaylineSteps(int32_t Line) {
  engine::Tweens& tweens = GetWorld().GetTweens();
  const engine::Ref<engine::GameObject> payline =
      Line >= 1 && static_cast<std::size_t>(Line) <= Paylines.size()
          ? Paylines[static_cast<std::size_t>(Line - 1)]
          : engine::Ref<engine::GameObject>();
  const auto set_alpha = [payline](float alpha) {
    if (auto* sprite = payline ? payline->GetComponent<engine::Sprite>() : nullptr) {
      sprite->Tint.a = alpha;
    }
  };
  const auto fade_out = [this, Line, set_alpha] {
    GetWorld().GetTweens().Start({.Key = engine::TweenKey::Numbered("FadeOutPayLine", Line),
                                  .Owner = this,
                                  .From = 1.0f,
                                  .To = 0.0f,
                                  .Seconds = 0.5f,
                                  .OnComplete = [this, Line, set_alpha] {
                                    set_alpha(0.0f);
                                    SetLabelColor(PayTableAmountsText,
                                                  LineWinType[static_cast<std::size_t>(Line)],
                                                  PayTextColor);
                                  }});
  };
  const auto wait = [this, Line, fade_out] {
    GetWorld().GetTweens().Start({.Key = engine::TweenKey::Numbered("FadeInPayLineWait", Line),
                                  .Owner = this,
                                  .Seconds = 0.45f,
                                  .OnComplete = fade_out});
  };
  tweens.Start({.Key = engine::TweenKey::Numbered("FadeInPayLine", Line),
                .Owner = this,
                .Seconds = 0.25f,
                .OnProgress = set_alpha,
                .OnComplete = wait});
}

// One fade of the win window's opacity under `key`, then `then`.
void GameController::FadeWinText(std::string_view key, float from, float to, float seconds,
                                 engine::Tweens::Completion then) {
  GetWorld().GetTweens().Start(
      {.Key = key,
       .Owner = this,
       .From = from,
       .To = to,
       .Seconds = seconds,
       .OnProgress = [this](float alpha) { SetAlpha(WinTextWindow, alpha); },
       .OnComplete = std::move(then)});
}

void GameController::DONE_FlashWin(int32_t Which) {
  GetWorld().GetTweens().Start(
      {.Key = "FlashWinWait", .Owner = this, .Seconds = 0.75f, .OnComplete = [this, Which] {
         FadeWinText("FlashWin", 1.0f, 0.0f, 0.25f, [this, Which] { DoWins(Which); });
       }});
}

// The text stays up for two more seconds, but the machine moves on at once.
void GameController::DONE_LastWin() {
  SetWinShowing(WinShowing::Nothing);
  HoldLastText();
  HandOff();
}

void GameController::HoldLastText() {
  GetWorld().GetTweens().Start(
      {.Key = "LastWinWait", .Owner = this, .Seconds = 2.0f, .OnComplete = [this] {
         FadeWinText("LastWin", 1.0f, 0.0f, 0.25f, {});
       }});
}

void GameController::SetWinShowing(WinShowing showing) {
  win_showing_ = showing;
  if (auto* skip = ButtonSkipWin.get()) skip->Owner().SetActive(showing != WinShowing::Nothing);
}

void GameController::StopLineTweens() {
  engine::Tweens& tweens = GetWorld().GetTweens();
  for (const char* key : {"WinFadeIn", "FlashWinWait", "FlashWin"}) tweens.Stop(key);
}

void GameController::CLICK_SkipWin() {
  switch (win_showing_) {
    case WinShowing::Nothing:
      return;
    case WinShowing::SingleLine:
      StopLineTweens();
      SetAlpha(WinTextWindow, 1.0f);
      DONE_LastWin();
      return;
    case WinShowing::Lines:
      // The lines left are not shown; the total comes at once, with its credit and sound.
      StopLineTweens();
      ClearPreviousPresentation();
      DoWins(WinCount);
      [[fallthrough]];
    case WinShowing::Total:
      StopLineTweens();
      SetAlpha(WinTextWindow, 1.0f);
      HoldLastText();
      DONE_TotalWin();
      return;
  }
}

// A new spin clears what the last presentation still shows: its held text would otherwise
// fade out over the next presentation, and a payline still lit would put its pay-table row
// back to normal under a new highlight.
void GameController::ClearPreviousPresentation() {
  SetWinShowing(WinShowing::Nothing);
  engine::Tweens& tweens = GetWorld().GetTweens();
  tweens.Stop("LastWinWait");
  tweens.Stop("LastWin");
  SetAlpha(WinTextWindow, 0.0f);
  for (int32_t line = 1; line <= kLineCount; ++line) {
    tweens.Stop(engine::TweenKey::Numbered("FadeInPayLine", line).View());
    tweens.Stop(engine::TweenKey::Numbered("FadeInPayLineWait", line).View());
    tweens.Stop(engine::TweenKey::Numbered("FadeOutPayLine", line).View());
  }
  for (const auto& line : Paylines) {
    if (auto* sprite = line ? line->GetComponent<engine::Sprite>() : nullptr) sprite->Tint.a = 0;
  }
  ResetPayTableColors();
}

void GameController::ResetPayTableColors() {
  for (const auto& label : PayTableAmountsText) {
    if (auto* text = label.get()) text->TextColor = PayTextColor;
  }
}

}  // namespace game
