// The game's window and its renderer.
//
// - Resizable, high-DPI aware: drawing happens in the drawable's real pixels, and pointer
//   positions (which SDL gives in window points) are scaled to them.
// - The GPU renderer with vsync where one can be had; the software renderer when asked or when
//   no GPU renderer starts. Vsync() says whether presenting waits for the display, so the loop
//   knows when it must pace itself.
// - Screenshot() reads back what was drawn last (before it is presented) into a PNG file.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/math.h"
#include "sdl/screen_mapping.h"
#include "sdl/sdl_handles.h"

namespace sdl {

struct WindowSettings {
  std::string Title;
  int Width = 1280;
  int Height = 720;
  bool Fullscreen = false;
  bool Software = false;
};

class Window {
 public:
  // Null with a message when no window or renderer could be made.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);

  SDL_Renderer& Renderer() const { return *renderer_; }
  SDL_Window& Handle() const { return *window_; }
  PixelSize DrawableSize() const;
  // Window points (mouse events) to drawable pixels.
  engine::Vec2 PointsToPixels(float x, float y) const;
  bool Vsync() const { return vsync_; }
  bool Software() const { return software_; }
  const std::string& RendererName() const { return renderer_name_; }

  void Present() { SDL_RenderPresent(renderer_.get()); }
  bool Screenshot(const std::string& path, std::string& error) const;

 private:
  WindowPtr window_;
  RendererPtr renderer_;
  bool vsync_ = false;
  bool software_ = false;
  std::string renderer_name_;
};

}  // namespace sdl
