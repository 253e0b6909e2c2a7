#include "engine/input.h"

#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {
namespace {

struct Hit {
  Selectable* selectable = nullptr;  // null with `blocked`: a blocker is on top
  bool blocked = false;
};

// Walks in drawing order and keeps the last thing hit: that is the topmost.
void Visit(const GameObject& object, Vec2 point, Hit& hit) {
  if (!object.ActiveInHierarchy()) return;
  if (auto* selectable = object.GetComponent<Selectable>();
      selectable && selectable->Contains(point)) {
    hit = {selectable, false};
  } else if (auto* blocker = object.GetComponent<InputBlocker>();
             blocker && blocker->Contains(point)) {
    hit = {nullptr, true};
  }
  if (auto* clip = object.GetComponent<ClipRect>(); clip && !clip->Contains(point)) return;
  for (const GameObject* child : object.Children()) Visit(*child, point, hit);
}

}  // namespace

void PointerInput::QueueTap(Vec2 position) {
  Queue({PointerEvent::Kind::Down, position});
  Queue({PointerEvent::Kind::Up, position});
}

Selectable* PointerInput::TopmostSelectable(const World& world, Vec2 position) {
  Hit hit;
  for (const GameObject* root : world.Roots()) Visit(*root, position, hit);
  return hit.selectable;
}

void PointerInput::Dispatch(World& world, void (*before_each)(World&)) {
  // Handlers may queue more events; those wait for the next frame.
  const std::size_t count = queued_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (before_each != nullptr) before_each(world);
    Handle(world, queued_[i]);
  }
  queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(count));
}

void PointerInput::Handle(World& world, PointerEvent event) {
  Selectable* target = TopmostSelectable(world, event.position);
  if (event.kind == PointerEvent::Kind::Down) {
    pressed_ = (target != nullptr && target->Interactable) ? target : nullptr;
    return;
  }
  Selectable* pressed = pressed_.get();
  pressed_ = nullptr;
  if (pressed != nullptr && pressed == target && pressed->Interactable &&
      pressed->Owner().ActiveInHierarchy()) {
    pressed->Click();
  }
}

}  // namespace engine
