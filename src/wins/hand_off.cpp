// GameController: the one hand-off at the end of every presentation.
//
// A presentation may run in two parts at once: at the end of a multi-line win that is also a
// big win, the total-win display (1.75 s) and the celebration (2.5 s) run side by side. Each
// part counts itself in when it starts and out when it ends; the hand-off comes once, when the
// last part has ended: the mini game when the spin asked for it, else the next spin. A single
// line that is no big win hands off at the end of its fade-in (DONE_LastWin), with no part
// running.
#include "engine/world.h"
#include "slot/game_controller.h"

namespace game {

void GameController::BeginPresentationPart() {
  ++presentation_parts_;
}

void GameController::EndPresentationPart() {
  if (presentation_parts_ > 0 && --presentation_parts_ > 0) return;
  HandOff();
}

void GameController::HandOff() {
  if (Replaying()) {
    ReplayPresented();
  } else if (NeedsMiniGame) {
    BeginMiniGame(true);
  } else {
    NextSpin();
  }
}

// Settling drops whatever is still being shown; the machine no longer waits for it.
void GameController::StopPresentation() {
  engine::Tweens& tweens = GetWorld().GetTweens();
  for (const char* key :
       {"WinFadeIn", "FlashWinWait", "FlashWin", "LastWinWait", "LastWin", "BWinFadeIn",
        "BFlashWinWait", "BFlashWinWait2", "BFlashWin", "NextSpinWait"}) {
    tweens.Stop(key);
  }
  presentation_parts_ = 0;
  SetWinShowing(WinShowing::Nothing);
}

}  // namespace game
