/*
 * MakeSmoke places a copy of the template under a parent, and the puff then animates itself. Each
 * frame works out position, scale and opacity afresh from the values recorded in Start and the
 * age, so no rounding error builds up in them.
 */
#include "screens/smoke_puff.h"

#include <algorithm>

#include "engine/widgets.h"
#include "engine/world.h"

namespace game {

void MakeSmoke(const engine::Template* smoke, engine::GameObject& parent, engine::Vec2 at) {
  if (smoke == nullptr) return;
  engine::GameObject& puff = parent.GetWorld().Instantiate(*smoke, &parent);
  puff.SetLocalPosition(at);
  puff.SetLocalScale({1.0f, 1.0f});
}

void SmokePuff::Start() {
  start_position_ = Owner().LocalPosition();
  start_scale_ = Owner().LocalScale();
}

void SmokePuff::Update() {
  age_ += static_cast<float>(GetWorld().DeltaTime());
  const float done = Lifetime > 0.0f ? std::clamp(age_ / Lifetime, 0.0f, 1.0f) : 1.0f;
  // Quick at first, then lingering: a puff, not a balloon.
  const float eased = 1.0f - (1.0f - done) * (1.0f - done);
  // Halfway through, eased is 1 - 0.5 * 0.5 = 0.75: by default 13.5 units risen and 1.525 times
  // the starting size.
  Owner().SetLocalPosition(start_position_ + engine::Vec2{0.0f, Rise * eased});
  Owner().SetLocalScale(start_scale_ * (1.0f + Growth * eased));
  Fade(Owner(), 1.0f - done);
}

// Sets the alpha outright, replacing whatever the template's tint had.
void SmokePuff::Fade(engine::GameObject& object, float alpha) {
  if (auto* sprite = object.GetComponent<engine::Sprite>()) sprite->Tint.a = alpha;
  for (engine::GameObject* child : object.Children()) Fade(*child, alpha);
}

}  // namespace game
