/*
 * Tests whether a touch falls on a widget, through one rectangle test shared by all, and passes
 * clicks and value changes to their handlers.
 */
#include "engine/widgets.h"

#include <cmath>

namespace engine {

bool RectContains(const GameObject& object, Vec2 size, Vec2 world_point) {
  const Vec2 centre = object.WorldPosition();
  const Vec2 scale = object.WorldScale();
  // A mirrored object still takes touches: width 100 at scale -2 gives a half width of 100, where
  // the signed -100 would match no point.
  const float half_width = std::fabs(size.x * scale.x) * 0.5f;
  const float half_height = std::fabs(size.y * scale.y) * 0.5f;
  return std::fabs(world_point.x - centre.x) <= half_width &&
         std::fabs(world_point.y - centre.y) <= half_height;
}

bool Selectable::Contains(Vec2 world_point) const {
  return RectContains(Owner(), Size, world_point);
}

void Button::Click() {
  if (OnClick) OnClick();
}

void Toggle::SetIsOn(bool on) {
  if (on == is_on_) return;
  // Stored before the handler runs, so IsOn already gives the new value there.
  is_on_ = on;
  if (OnValueChanged) OnValueChanged(on);
}

bool InputBlocker::Contains(Vec2 world_point) const {
  if (Size.x == 0.0f && Size.y == 0.0f) return true;
  return RectContains(Owner(), Size, world_point);
}

bool Scroller::Contains(Vec2 world_point) const {
  if (Size.x == 0.0f && Size.y == 0.0f) return true;
  return RectContains(Owner(), Size, world_point);
}

bool ClipRect::Contains(Vec2 world_point) const {
  return RectContains(Owner(), Size, world_point);
}

}  // namespace engine
