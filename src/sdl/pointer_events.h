// Mouse and touch become the engine's pointer events, in world (design-space) units.
//
// - The left mouse button and the first finger down are the pointer; further fingers are
//   ignored until the first is lifted, as a one-pointer game on a phone expects.
// - SDL also reports each touch as a synthetic mouse event; those are skipped, so a tap is
//   never counted twice.
// - A release is always passed on, wherever it happens, so a press cannot get stuck; a press on
//   the letterbox bars is dropped.
// - The pointer's moves are passed on only while it is down (they make drags); the vertical
//   wheel is passed on in its steps, at the mouse's place, as the player turned it (a system
//   set to turn it the other way is undone).
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/input.h"
#include "sdl/screen_mapping.h"

namespace sdl {

class PointerTranslator {
 public:
  // The engine event for an SDL event, if it is one, through the mapping the frame on screen
  // was drawn with: mouse events come in window points, finger events as fractions of the
  // window.
  std::optional<engine::PointerEvent> Translate(const SDL_Event& event,
                                                const ScreenMapping& mapping);

 private:
  std::optional<engine::PointerEvent> Make(engine::PointerEvent::Kind kind, engine::Vec2 pixels,
                                           const ScreenMapping& mapping);

  std::optional<SDL_FingerID> finger_;
  bool mouse_down_ = false;
};

}  // namespace sdl
