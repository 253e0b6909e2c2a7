// GameController: the hand-offs to and from the bonus games.
#include "bonus/mini_game.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {

// Shared by the end of a spin (no voice) and the end of a win presentation (with a voice).
void GameController::BeginMiniGame(bool with_voice) {
  NeedsMiniGame = false;
  StoredBet = GlobalVars::Get().Bet;
  if (with_voice) PlayWinEffectSound();
  if (auto* mini_game = Minigame.get()) {
    const Ref<GameController> self(this);
    mini_game->Begin([self](int32_t win) {
      if (self) self->DONE_Minigame(win);
    });
  }
  if (auto* table = PayTableAmounts.get()) table->SetActive(false);
}

// The total is graded against the player's own bet, restored first: a mini game the ad bonus
// started at bet 25 is graded at the bet the player chose.
void GameController::DONE_Minigame(int32_t Win) {
  if (auto* table = PayTableAmounts.get()) table->SetActive(true);
  GlobalVars::Get().Bet = StoredBet;
  NeedsMiniGame = false;
  IncTickets(Win);
  TotalWin = Win;
  if (!DisplayWinEffect()) NextSpin();
}

// Until the rewarded-ad gateway exists every answer declines the offer: the music resumes and
// the offer is re-armed five minutes ahead, as a "Skip" does.
void GameController::DONE_MessageBox_Bonus(int32_t /*Answer*/) {
  GlobalVars& vars = GlobalVars::Get();
  if (auto* music = BackgroundSound.get()) {
    music->Play();
    music->SetVolume(vars.SoundVolume);
  }
  NeedsAd = false;
  vars.NextAdTimeStamp =
      GetWorld().Clock().NowTicks() + int64_t{NextAdTime} * engine::kTicksPerMinute;
  vars.Save();
  NextSpin();
}

}  // namespace game
