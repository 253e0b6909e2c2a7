// The game's window and its renderer.
//
// - The window fits the screen: it opens no larger than the usable area of the display it opens
//   on (the screen less its panels), a size that does not fit scaled down to fit, keeping its
//   shape, and it is centred there, the window manager's frame included (PlaceWindow()).
//   Fullscreen, it opens covering its display from the start, so that a screen with no window
//   manager to make it fullscreen shows it whole too. With no display (the offscreen driver) it
//   is the size asked for.
// - Resizable, high-DPI aware: drawing happens in the renderer's output pixels, and pointer
//   positions, which SDL gives in window points, are scaled to them by the same reading of both
//   sizes (Output(), see screen_mapping.h).
// - The GPU renderer with vsync where one can be had; the software renderer when asked or when
//   no GPU renderer starts. Vsync() says whether presenting waits for the display, so the loop
//   knows when it must pace itself.
// - Screenshot() reads back what was drawn last (before it is presented) into a PNG file. The
//   file gets the whole picture even when a signal interrupts its writing (a FIFO's reader
//   slow, SIGTERM arriving): the writes go on from where they stopped. Its error says what
//   failed, not which file: the caller names it.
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
  bool FitDisplay = true;  // false where there is no screen to fit (the offscreen driver)
};

// A rectangle of the screen, in points.
struct ScreenRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  friend constexpr bool operator==(ScreenRect, ScreenRect) = default;
};

// What a window manager adds around a window's own area (title bar, borders), in points.
struct WindowFrame {
  int Top = 0;
  int Left = 0;
  int Bottom = 0;
  int Right = 0;
};

// Where a window asked to be `requested` points large goes in a display's usable area: as asked
// when it fits there with its frame, otherwise scaled down, keeping its shape, until it does;
// centred either way. Never smaller than 1x1, even in an area with no room at all.
ScreenRect PlaceWindow(PixelSize requested, ScreenRect usable, WindowFrame frame = {});

class Window {
 public:
  // Null with a message when no window or renderer could be made.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);

  SDL_Renderer& Renderer() const { return *renderer_; }
  SDL_Window& Handle() const { return *window_; }
  // The window in points and the renderer's output in pixels, read together: the one source of
  // the size the frame is drawn at and of the scale pointer positions are mapped with.
  WindowOutput Output() const;
  PixelSize DrawableSize() const { return Output().Pixels; }
  bool Vsync() const { return vsync_; }
  bool Software() const { return software_; }
  const std::string& RendererName() const { return renderer_name_; }

  void Present() { SDL_RenderPresent(renderer_.get()); }
  bool Screenshot(const std::string& path, std::string& error) const;

 private:
  void FitToFrame(const WindowSettings& settings, ScreenRect usable);

  WindowPtr window_;
  RendererPtr renderer_;
  bool vsync_ = false;
  bool software_ = false;
  std::string renderer_name_;
};

}  // namespace sdl
