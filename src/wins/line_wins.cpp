// GameController: the win presentation.
//
// For now a win is credited through the balance count and the cycle moves on at once: the
// mini game when line 1 asked for it, else the next spin. The line-by-line display, the total
// win and the big-win celebration come next and replace this body.
#include "slot/game_controller.h"

namespace game {

void GameController::DoWins(int32_t /*Which*/) {
  IncTickets(TotalWin);
  if (NeedsMiniGame) {
    BeginMiniGame(true);
  } else {
    NextSpin();
  }
}

}  // namespace game
