/*
 * The constructor fixes one scale and two margins that every conversion then reads; a mouse
 * position goes through PointsToPixels first, since InView and ToWorld expect pixels.
 */
#include "sdl/screen_mapping.h"

#include <algorithm>

namespace sdl {

ScreenMapping::ScreenMapping(engine::Rect view, PixelSize drawable)
    : ScreenMapping(view, drawable, drawable) {}

ScreenMapping::ScreenMapping(engine::Rect view, PixelSize drawable, PixelSize window_points)
    : view_(view), drawable_(drawable), points_(window_points) {
  const float width = static_cast<float>(drawable.Width);
  const float height = static_cast<float>(drawable.Height);
  // An empty view or drawable keeps scale 1 and zero margins, so ToWorld still has a nonzero
  // divisor.
  if (view.Size.x <= 0.0f || view.Size.y <= 0.0f || width <= 0.0f || height <= 0.0f) return;
  // The smaller ratio fits both axes: a 10 by 5 view in 1000 by 800 pixels gets min(100, 160) =
  // 100, leaving margins of 0 and (800 - 500) / 2 = 150.
  scale_ = std::min(width / view.Size.x, height / view.Size.y);
  left_ = (width - view.Size.x * scale_) * 0.5f;
  top_ = (height - view.Size.y * scale_) * 0.5f;
}

engine::Vec2 ScreenMapping::ToPixels(engine::Vec2 world) const {
  const float top_of_view = view_.Min.y + view_.Size.y;
  return {left_ + (world.x - view_.Min.x) * scale_, top_ + (top_of_view - world.y) * scale_};
}

engine::Vec2 ScreenMapping::ToWorld(engine::Vec2 pixels) const {
  const float top_of_view = view_.Min.y + view_.Size.y;
  return {view_.Min.x + (pixels.x - left_) / scale_, top_of_view - (pixels.y - top_) / scale_};
}

engine::Vec2 ScreenMapping::PointsToPixels(engine::Vec2 points) const {
  // With no window size there is no ratio, so points pass through unscaled.
  if (points_.Width <= 0 || points_.Height <= 0) return points;
  return {points.x * static_cast<float>(drawable_.Width) / static_cast<float>(points_.Width),
          points.y * static_cast<float>(drawable_.Height) / static_cast<float>(points_.Height)};
}

bool ScreenMapping::InView(engine::Vec2 pixels) const {
  // Right and bottom edges are exclusive.
  return pixels.x >= left_ && pixels.x < left_ + Width() && pixels.y >= top_ &&
         pixels.y < top_ + Height();
}

}  // namespace sdl
