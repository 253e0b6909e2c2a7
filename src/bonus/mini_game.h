// MiniGame: the chest-pick bonus game that a mini-game symbol on the centre line opens.
//
// The game scene hands over with Begin() and hears the total through Finished, exactly once
// per Begin. Until the chests themselves are built, Begin waits one second and reports a total
// of 0, so the spin cycle around it runs as it will with the real game.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/object.h"

namespace game {

class MiniGame : public engine::Component {
 public:
  using DONE_Minigame = std::function<void(int32_t WinAmount)>;

  DONE_Minigame Finished;

  // Returns at once; Finished is called later, from a frame, never from inside Begin.
  void Begin(DONE_Minigame FinishedFunction);
};

}  // namespace game
