// The widget components the scenes are made of.
//
// - Sprite: a picture (by name) tinted by a colour whose alpha is its opacity. Images are
//   sprites too.
// - TextLabel: text, colour, size and alignment, drawn in the label or display face.
// - Button and Toggle are Selectables: a rectangle of Size centred on the object (scaled by
//   the object's world scale) that takes touches. A press and release on the same interactable
//   selectable is a click (see PointerInput). A toggle's handler runs on every change of its
//   value, also one made by code, never when the value stays the same.
// - PanelFader: one opacity multiplied into the object and all its children.
// - InputBlocker: swallows touches meant for what lies below it (a modal panel). A zero Size
//   covers the whole screen.
// - ClipRect: children are drawn, and touched, only inside its rectangle.
// - Scroller: a rectangle that takes drags and the mouse wheel for the list it holds (see
//   PointerInput for when a press becomes a drag).
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Sprite : public Component {
 public:
  std::string Picture;
  Color Tint{};
  Vec2 Size{};  // design units; zero means the picture's own size
};
using Image = Sprite;

enum class TextAlign { Left, Center, Right };
enum class FontFace { Label, Display };

class TextLabel : public Component {
 public:
  std::string Text;
  Color TextColor{};
  float FontSize = 24.0f;
  TextAlign Align = TextAlign::Center;
  FontFace Face = FontFace::Label;
  Vec2 Size{};  // the box the text is laid out in; zero: one line, no wrapping
  // Kept on one line inside Size.x, in smaller type where the text is too wide at FontSize,
  // instead of wrapped (a figure that grows with the bet).
  bool ShrinkToFit = false;
};

class Selectable : public Component {
 public:
  bool Interactable = true;
  Vec2 Size{};
  // What a click does; the dispatcher has already checked Interactable and activity.
  virtual void Click() = 0;
  bool Contains(Vec2 world_point) const;
};

class Button : public Selectable {
 public:
  std::function<void()> OnClick;
  void Click() override;
};

class Toggle : public Selectable {
 public:
  std::function<void(bool is_on)> OnValueChanged;
  bool IsOn() const { return is_on_; }
  void SetIsOn(bool on);
  void Click() override { SetIsOn(!is_on_); }

 private:
  bool is_on_ = false;
};

class PanelFader : public Component {
 public:
  float Alpha = 1.0f;
};

// Marks a group (an object and its children) that is drawn as one picture while it is scaled:
// composed once as it stands at its rest scale, then that picture scaled, so a sign zooming in
// costs one scaled copy a frame instead of one for every part. At its rest scale (a local scale
// of one) its parts are drawn as they are.
class DrawnAsOne : public Component {};

class InputBlocker : public Component {
 public:
  Vec2 Size{};
  bool Contains(Vec2 world_point) const;
};

class ClipRect : public Component {
 public:
  Vec2 Size{};
  bool Contains(Vec2 world_point) const;
};

// A press on it, or on a selectable inside it, that moves farther than kDragSlop becomes a drag:
// the press clicks nothing, and each move after that reports how far it went. Touches it takes
// that are no drag do nothing, as on a blocker. A zero Size covers the whole screen.
class Scroller : public Component {
 public:
  static constexpr float kDragSlop = 6.0f;  // design units: a finger's wobble is still a tap
  Vec2 Size{};
  std::function<void(Vec2 moved)> OnDrag;
  std::function<void(float steps)> OnWheel;  // positive: the wheel turned away from the player
  bool Contains(Vec2 world_point) const;
};

// True when the point lies in the rectangle of `size` centred on the object, scaled by its
// world scale. Rotation is ignored: nothing that takes touches is turned.
bool RectContains(const GameObject& object, Vec2 size, Vec2 world_point);

}  // namespace engine
