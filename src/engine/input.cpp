#include "engine/input.h"

#include <cmath>
#include <utility>

#include "engine/widgets.h"
#include "engine/world.h"

namespace engine {
namespace {

struct Hit {
  Selectable* selectable = nullptr;  // null with `blocked`: a blocker is on top
  bool blocked = false;
  Scroller* scroller = nullptr;  // a scroller is on top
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
  } else if (auto* scroller = object.GetComponent<Scroller>();
             scroller && scroller->Contains(point)) {
    hit = {nullptr, false, scroller};
  }
  if (auto* clip = object.GetComponent<ClipRect>(); clip && !clip->Contains(point)) return;
  for (const GameObject* child : object.Children()) Visit(*child, point, hit);
}

Hit HitAt(const World& world, Vec2 position) {
  Hit hit;
  for (const GameObject* root : world.Roots()) Visit(*root, position, hit);
  return hit;
}

// The scroller under a hit: the one on top, or the one the selectable on top is part of (a row
// of a list).
Scroller* ScrollerOf(const Hit& hit) {
  if (hit.scroller != nullptr || hit.selectable == nullptr) return hit.scroller;
  for (const GameObject* object = &hit.selectable->Owner(); object != nullptr;
       object = object->Parent()) {
    if (auto* scroller = object->GetComponent<Scroller>()) return scroller;
  }
  return nullptr;
}

}  // namespace

void PointerInput::QueueTap(Vec2 position) {
  Queue({PointerEvent::Kind::Down, position});
  Queue({PointerEvent::Kind::Up, position});
}

Selectable* PointerInput::TopmostSelectable(const World& world, Vec2 position) {
  return HitAt(world, position).selectable;
}

Scroller* PointerInput::ScrollerAt(const World& world, Vec2 position) {
  return ScrollerOf(HitAt(world, position));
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
  switch (event.kind) {
    case PointerEvent::Kind::Move:
      Move(event.position);
      return;
    case PointerEvent::Kind::Wheel:
      if (Scroller* scroller = ScrollerAt(world, event.position); scroller && scroller->OnWheel) {
        scroller->OnWheel(event.wheel_steps);
      }
      return;
    case PointerEvent::Kind::Down:
    case PointerEvent::Kind::Up:
      break;
  }
  // One walk of the scene for both: a press is on the game's hottest path.
  const Hit hit = HitAt(world, event.position);
  Selectable* target = hit.selectable;
  if (event.kind == PointerEvent::Kind::Down) {
    pressed_ = (target != nullptr && target->Interactable) ? target : nullptr;
    scroller_ = ScrollerOf(hit);
    down_at_ = last_at_ = event.position;
    dragging_ = false;
    return;
  }
  Move(event.position);
  scroller_ = nullptr;
  if (std::exchange(dragging_, false)) return;
  Selectable* pressed = pressed_.get();
  pressed_ = nullptr;
  if (pressed != nullptr && pressed == target && pressed->Interactable &&
      pressed->Owner().ActiveInHierarchy()) {
    pressed->Click();
  }
}

void PointerInput::Move(Vec2 position) {
  Scroller* scroller = scroller_.get();
  if (scroller == nullptr) return;
  if (!dragging_) {
    const Vec2 from_down = position - down_at_;
    if (std::hypot(from_down.x, from_down.y) <= Scroller::kDragSlop) return;
    dragging_ = true;
    pressed_ = nullptr;
  }
  const Vec2 moved = position - last_at_;
  last_at_ = position;
  if (scroller->OnDrag && (moved.x != 0.0f || moved.y != 0.0f)) scroller->OnDrag(moved);
}

}  // namespace engine
