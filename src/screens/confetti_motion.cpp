/*
 * Start turns each child's template position into a velocity and a spin, and Update moves, turns
 * and fades the children from those records. Records and children are matched by index alone, so
 * the order of the children must not change while the burst runs.
 */
#include "screens/confetti_motion.h"

#include <algorithm>

#include "engine/widgets.h"
#include "engine/world.h"

namespace game {

void ConfettiMotion::Start() {
  pieces_.clear();
  bool clockwise = false;
  for (const engine::GameObject* child : Owner().Children()) {
    const engine::Vec2 from = child->LocalPosition();
    auto* sprite = child->GetComponent<engine::Sprite>();
    // With the default values a piece at (10, 4) starts at (50, 20 + 90 = 110) units a second.
    pieces_.push_back({.Look = sprite,
                       .Velocity = {from.x * Speed, from.y * Speed + Lift},
                       .Spin = clockwise ? -SpinDegrees : SpinDegrees,
                       .Alpha = sprite != nullptr ? sprite->Tint.a : 1.0f});
    clockwise = !clockwise;
  }
}

void ConfettiMotion::Update() {
  const auto seconds = static_cast<float>(GetWorld().DeltaTime());
  age_ += seconds;
  // By default, at age 2.15 this gives (2.5 - 2.15) / 0.7 = 0.5.
  const float fade =
      FadeSeconds > 0.0f ? std::clamp((Lifetime - age_) / FadeSeconds, 0.0f, 1.0f) : 1.0f;
  const auto children = Owner().Children();
  const std::size_t count = std::min(children.size(), pieces_.size());
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject& piece = *children[i];
    Piece& motion = pieces_[i];
    motion.Velocity.y -= Gravity * seconds;
    piece.SetLocalPosition(piece.LocalPosition() + motion.Velocity * seconds);
    piece.SetLocalRotation(piece.LocalRotation() + motion.Spin * seconds);
    if (auto* sprite = motion.Look.get()) sprite->Tint.a = motion.Alpha * fade;
  }
}

}  // namespace game
