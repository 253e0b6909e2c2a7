/*
 * Turns SDL left-button and finger events into engine presses and releases in world coordinates,
 * remembering each accepted press so that a release without one is dropped.
 */
#include "sdl/pointer_events.h"

namespace sdl {

std::optional<engine::PointerEvent> PointerTranslator::Make(engine::PointerEvent::Kind kind,
                                                            engine::Vec2 pixels,
                                                            const ScreenMapping& mapping) {
  // Only a press must land in view; a release outside it still ends the press.
  if (kind == engine::PointerEvent::Kind::Down && !mapping.InView(pixels)) return std::nullopt;
  return engine::PointerEvent{kind, mapping.ToWorld(pixels)};
}

std::optional<engine::PointerEvent> PointerTranslator::Translate(const SDL_Event& event,
                                                                 const ScreenMapping& mapping) {
  using Kind = engine::PointerEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& button = event.button;
      // SDL can also report a touch as a mouse event, which would press twice.
      if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (!down && !mouse_down_) break;
      const engine::Vec2 pixels =
          mapping.PointsToPixels({static_cast<float>(button.x), static_cast<float>(button.y)});
      auto made = Make(down ? Kind::Down : Kind::Up, pixels, mapping);
      // A press refused as out of view leaves this false, so its release is ignored.
      mouse_down_ = down && made.has_value();
      return made;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& finger = event.tfinger;
      const bool down = event.type == SDL_FINGERDOWN;
      if (down && finger_.has_value()) break;
      // An empty finger_ matches no id, so a refused or second finger's release stops here.
      if (!down && finger_ != finger.fingerId) break;
      const PixelSize drawable = mapping.Drawable();
      // Finger positions are fractions of the window: 0.5 across 800 pixels gives 400.
      const engine::Vec2 pixels{finger.x * static_cast<float>(drawable.Width),
                                finger.y * static_cast<float>(drawable.Height)};
      auto made = Make(down ? Kind::Down : Kind::Up, pixels, mapping);
      if (down && made) finger_ = finger.fingerId;
      if (!down) finger_.reset();
      return made;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace sdl
