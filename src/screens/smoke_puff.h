// SmokePuff: a puff of dust that swells, drifts up and fades out over its lifetime.
//
// It moves its own object from where it stands when it starts, and fades every sprite on the
// object and its children; KillObject removes it once it has faded. Like the confetti it draws
// on nothing random, so every puff looks alike.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/template.h"

namespace game {

// Where a puff rises from, beside the centre of what bursts open (a chest, a coffin).
inline constexpr engine::Vec2 kSmokeOffset{10.0f, -15.0f};

// Makes a puff from `smoke` under `parent`, at `at` (the parent's own units), at full size.
// Nothing when there is no template.
void MakeSmoke(const engine::Template* smoke, engine::GameObject& parent, engine::Vec2 at);

class SmokePuff : public engine::Component {
 public:
  SmokePuff() { SetProcessUpdate(true); }
  float Lifetime = 0.8f;  // seconds until it has faded out
  float Rise = 18.0f;     // units it drifts up over its lifetime
  float Growth = 0.7f;    // how much larger it ends, as a share of its starting size

 protected:
  void Start() override;
  void Update() override;

 private:
  void Fade(engine::GameObject& object, float alpha);

  float age_ = 0.0f;
  engine::Vec2 start_position_{};
  engine::Vec2 start_scale_{1.0f, 1.0f};
};

}  // namespace game
