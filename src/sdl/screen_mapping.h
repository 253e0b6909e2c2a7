// Where the design space lands in the window: an aspect-preserving letterbox.
//
// The world's view (a rectangle of world units, y up) is scaled by one factor so it fits the
// drawable whole, and centred; the bars left over stay black. Pixels have y down. The same
// mapping turns a touch in pixels back into world units, so what the player touches is what
// they see. Pure arithmetic: tests use it without a window.
//
// Mouse positions come in window points, drawing happens in the renderer's output pixels, and
// the two differ on a high-DPI screen and can differ in fullscreen. A mapping is made from one
// reading of both (WindowOutput), and the frame is drawn and the pointer mapped through that
// same mapping: a point is scaled to pixels by the very output size the frame was drawn at.
#pragma once

#include "engine/math.h"

namespace sdl {

struct PixelSize {
  int Width = 0;
  int Height = 0;
  friend constexpr bool operator==(PixelSize, PixelSize) = default;
};

// The window's size in points (what mouse positions are given in) and the renderer's output in
// pixels (what drawing fills), read at the same moment.
struct WindowOutput {
  PixelSize Points;
  PixelSize Pixels;
  friend constexpr bool operator==(WindowOutput, WindowOutput) = default;
};

class ScreenMapping {
 public:
  ScreenMapping() = default;
  // A window whose points are its pixels.
  ScreenMapping(engine::Rect view, PixelSize drawable);
  // The drawable in pixels, and the window in the points mouse positions come in.
  ScreenMapping(engine::Rect view, PixelSize drawable, PixelSize window_points);

  // Pixels per world unit.
  float Scale() const { return scale_; }
  engine::Rect View() const { return view_; }
  PixelSize Drawable() const { return drawable_; }
  // The letterboxed area in pixels: left, top, width, height.
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return view_.Size.x * scale_; }
  float Height() const { return view_.Size.y * scale_; }

  engine::Vec2 ToPixels(engine::Vec2 world) const;
  engine::Vec2 ToWorld(engine::Vec2 pixels) const;
  // A position in window points (a mouse event's) to the output pixel under it.
  engine::Vec2 PointsToPixels(engine::Vec2 points) const;
  // A touch on the black bars lands nowhere in the view.
  bool InView(engine::Vec2 pixels) const;

  friend bool operator==(const ScreenMapping&, const ScreenMapping&) = default;

 private:
  engine::Rect view_{};
  PixelSize drawable_{};
  PixelSize points_{};
  float scale_ = 1.0f;
  float left_ = 0.0f;
  float top_ = 0.0f;
};

}  // namespace sdl
