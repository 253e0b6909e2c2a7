// GameController: the per-frame timers of the game scene.
//
// The daily-bonus check, its countdown and the advertisement-offer timer run here once per
// frame; they arrive with the timers themselves. The bonus dialog's answer is already wired.
#include "slot/game_controller.h"

namespace game {

void GameController::Update() {}

void GameController::DONE_MessageBox(int32_t /*Answer*/) {
  IncTickets(20000);
}

}  // namespace game
