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
// - A press that reaches a Scroller, or a selectable inside one, and then moves farther than
//   Scroller::kDragSlop from where it went down is a drag: the selectable is let go (its
//   release clicks nothing), and every move from then on, the release's included, goes to the
//   scroller as the distance since the last. Moves of a press that reached no scroller do
//   nothing. The wheel goes to the scroller a touch at the pointer would reach.
// Events are queued by the backend (or a test) and dispatched at the start of the next frame.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;
class Selectable;
class Scroller;

struct PointerEvent {
  enum class Kind { Down, Up, Move, Wheel };
  Kind kind = Kind::Down;
  Vec2 position{};
  float wheel_steps = 0.0f;  // Wheel only: positive turned away from the player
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
  // What a drag or the wheel at this point would move: the scroller a touch there reaches, or
  // the one around the selectable it reaches; null when a blocker or nothing is on top.
  static Scroller* ScrollerAt(const World& world, Vec2 position);
  // The selectable held down right now (pressed and not yet released), for a pressed look.
  Selectable* Pressed() const { return pressed_.get(); }

 private:
  void Handle(World& world, PointerEvent event);
  void Move(Vec2 position);

  std::vector<PointerEvent> queued_;
  Ref<Selectable> pressed_;
  Ref<Scroller> scroller_;  // what the press held now would drag
  Vec2 down_at_{};
  Vec2 last_at_{};
  bool dragging_ = false;
};

}  // namespace engine
