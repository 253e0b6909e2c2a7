// The game's program. Until the window exists it plays the game scene headless: a dozen spins
// with auto-spin on, through the real scene and controller, then prints the balance.
#include <cstdio>

#include "scenes/headless_game.h"
#include "state/global_vars.h"

int main(int, char**) {
  constexpr int kSpins = 12;
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  const int32_t start_balance = game::GlobalVars::Get().Tickets;
  game.Click("AutoSpin");
  game.Click("ButtonSpin");
  int spins = 0;
  while (spins < kSpins && game.RunUntilSpinSettles(30.0)) {
    ++spins;
    game.RunSeconds(2.1);  // the pause before the next automatic spin
  }
  std::printf(
      "Boothill Bonanza %s: the window comes next; played %d spins headless with auto-spin: "
      "balance %d -> %d, reels at %d %d %d.\n",
      BOOTHILL_VERSION, spins, start_balance, game::GlobalVars::Get().Tickets, controller.Reel1,
      controller.Reel2, controller.Reel3);
  return spins == kSpins ? 0 : 1;
}
