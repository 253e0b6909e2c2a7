/*
 * Turns SDL's mouse, wheel and touch events into the engine's pointer events, placed in the world
 * through the screen mapping. A press is remembered, for the mouse and for one finger separately,
 * only if it began in view; moves and releases count only while their press is remembered. Events
 * that don't count give nullopt.
 */
#include "sdl/pointer_events.h"

namespace sdl {

std::optional<engine::PointerEvent> PointerTranslator::Make(engine::PointerEvent::Kind kind,
                                                            engine::Vec2 pixels,
                                                            const ScreenMapping& mapping) {
  // Moves and releases pass even outside the view, so a drag that leaves it still gets its end.
  const bool starts =
      kind == engine::PointerEvent::Kind::Down || kind == engine::PointerEvent::Kind::Wheel;
  if (starts && !mapping.InView(pixels)) return std::nullopt;
  return engine::PointerEvent{kind, mapping.ToWorld(pixels)};
}

std::optional<engine::PointerEvent> PointerTranslator::Translate(const SDL_Event& event,
                                                                 const ScreenMapping& mapping) {
  using Kind = engine::PointerEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& button = event.button;
      // SDL can also report a touch as a mouse event; those are skipped here, as the finger cases
      // handle touches.
      if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (!down && !mouse_down_) break;
      const engine::Vec2 pixels =
          mapping.PointsToPixels({static_cast<float>(button.x), static_cast<float>(button.y)});
      auto made = Make(down ? Kind::Down : Kind::Up, pixels, mapping);
      // A press refused outside the view leaves this false, so its moves and release are dropped
      // too.
      mouse_down_ = down && made.has_value();
      return made;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& motion = event.motion;
      if (motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
      const engine::Vec2 pixels =
          mapping.PointsToPixels({static_cast<float>(motion.x), static_cast<float>(motion.y)});
      return Make(Kind::Move, pixels, mapping);
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& wheel = event.wheel;
      // A purely sideways scroll has no steps to give.
      if (wheel.which == SDL_TOUCH_MOUSEID || wheel.y == 0) break;
      int x = 0;
      int y = 0;
      SDL_GetMouseState(&x, &y);
      const engine::Vec2 pixels =
          mapping.PointsToPixels({static_cast<float>(x), static_cast<float>(y)});
      auto made = Make(Kind::Wheel, pixels, mapping);
      if (made) {
        // A flipped wheel reports the opposite sign, so -1 becomes 1 here.
        const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
        made->wheel_steps = static_cast<float>(steps);
      }
      return made;
    }
    case SDL_FINGERMOTION: {
      const SDL_TouchFingerEvent& finger = event.tfinger;
      // An empty finger_ equals no id, so this drops moves of untracked fingers as well as those
      // of a second one.
      if (finger_ != finger.fingerId) break;
      const PixelSize drawable = mapping.Drawable();
      return Make(Kind::Move,
                  {finger.x * static_cast<float>(drawable.Width),
                   finger.y * static_cast<float>(drawable.Height)},
                  mapping);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& finger = event.tfinger;
      const bool down = event.type == SDL_FINGERDOWN;
      if (down && finger_.has_value()) break;
      if (!down && finger_ != finger.fingerId) break;
      const PixelSize drawable = mapping.Drawable();
      // Finger positions are fractions of the window: 0.5 across a drawable 1920 wide is pixel
      // 960.
      const engine::Vec2 pixels{finger.x * static_cast<float>(drawable.Width),
                                finger.y * static_cast<float>(drawable.Height)};
      auto made = Make(down ? Kind::Down : Kind::Up, pixels, mapping);
      // Kept only for an accepted press, so a finger that lands outside the view doesn't block the
      // next one.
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
