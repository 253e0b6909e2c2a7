// Pointer input: touches and mouse presses in design-space coordinates, turned into clicks.
//
// Rules of dispatch:
// - The target of a touch is the topmost selectable or input blocker under it, in drawing
//   order (children over their parent, later siblings over earlier ones, later roots over
//   earlier roots). Hidden objects take no touches, nor do parts of children outside a
//   ClipRect of an ancestor.
// - A blocker on top swallows the touch. A non-interactable button on top takes the touch but
//   does nothing with it, as a greyed-out button on a real screen would.
// - Press and release on the same interactable selectable is a click; pressing one and
//   releasing over another (or over nothing) clicks nothing.
// Events are queued by the backend (or a test) and dispatched at the start of the next frame.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;
class Selectable;

struct PointerEvent {
  enum class Kind { Down, Up };
  Kind kind = Kind::Down;
  Vec2 position{};
};

class PointerInput {
 public:
  void Queue(PointerEvent event) { queued_.push_back(event); }
  // A press and release at one point, as one tap.
  void QueueTap(Vec2 position);
  // Handles the queued events in order; `before_each`, when given, runs before each of them (the
  // World starts there what became active before it, in an earlier frame or in the handlers of
  // the events before).
  void Dispatch(World& world, void (*before_each)(World&) = nullptr);
  // What a touch at this point would reach: a selectable, or null for a blocker or nothing.
  static Selectable* TopmostSelectable(const World& world, Vec2 position);
  // The selectable held down right now (pressed and not yet released), for a pressed look.
  Selectable* Pressed() const { return pressed_.get(); }

 private:
  void Handle(World& world, PointerEvent event);

  std::vector<PointerEvent> queued_;
  Ref<Selectable> pressed_;
};

}  // namespace engine
