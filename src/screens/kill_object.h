// KillObject: removes its object, children and all, a fixed time after it first becomes active.
//
// Effect objects (confetti bursts, smoke puffs) are made and forgotten by their creators; this
// is how they go away. The removal is asked for once, in Start, with the KillTime of that
// moment, and runs on frame time: an object made hidden lives from its activation, not from
// its creation.
#pragma once

#include "engine/object.h"

namespace game {

class KillObject : public engine::Component {
 public:
  float KillTime = 4.0f;  // seconds

 protected:
  void Start() override;
};

}  // namespace game
