// AdBonusGame: the coffin-pick game a watched rewarded video opens.
//
// The game scene holds one, hidden at start-up. Its prizes and coffins arrive with the
// advertisement offer; for now it is the panel and the callback type the controller names.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/object.h"

namespace game {

class AdBonusGame : public engine::Component {
 public:
  // The prize: 10000, 25000, or -1 for the mini game.
  using DONE_AdBonus = std::function<void(int32_t Amount)>;
};

}  // namespace game
