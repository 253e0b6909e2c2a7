// ConfettiMotion: throws the pieces of a burst outward, lets them fall, spins and fades them.
//
// Every child of the object is a piece. Each flies away from the burst's centre along the line
// from the centre to where the template put it, faster the farther out it starts, with a lift
// that gravity soon wins over; odd pieces spin one way, even ones the other. Over the last
// FadeSeconds of Lifetime the pieces fade out, so KillObject removes nothing visible. No
// randomness: a burst never draws on the game's random source, and every burst looks alike.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace game {

class ConfettiMotion : public engine::Component {
 public:
  ConfettiMotion() { SetProcessUpdate(true); }
  float Lifetime = 2.5f;  // seconds until the burst is removed
  float FadeSeconds = 0.7f;
  float Speed = 5.0f;          // units a second per unit of starting distance
  float Lift = 90.0f;          // units a second upward at the start
  float Gravity = 220.0f;      // units a second squared
  float SpinDegrees = 540.0f;  // a second

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Piece {
    engine::Ref<engine::Sprite> Look;  // found once at the start, not every frame
    engine::Vec2 Velocity{};
    float Spin = 0.0f;
    float Alpha = 1.0f;
  };
  std::vector<Piece> pieces_;
  float age_ = 0.0f;
};

}  // namespace game
