#include "sdl/window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>

namespace sdl {

namespace {

// The display the window opens on: the first, where SDL centres a new window.
constexpr int kDisplay = 0;

// The part of a requested length that fits, scaled as the other side was: rounded, so it
// stays within its room whenever the exact length does.
int ScaledSide(int side, int64_t scaled_to, int64_t scaled_from) {
  return static_cast<int>((2 * side * scaled_to + scaled_from) / (2 * scaled_from));
}

// Where the window goes and how large, and the flags that say how it opens.
struct Placement {
  ScreenRect Rect;
  Uint32 Flags = 0;
};

Placement ChoosePlacement(const WindowSettings& settings, ScreenRect& usable) {
  Placement placement{
      .Rect = {SDL_WINDOWPOS_CENTERED_DISPLAY(kDisplay), SDL_WINDOWPOS_CENTERED_DISPLAY(kDisplay),
               settings.Width, settings.Height},
      .Flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
  if (settings.Fullscreen) placement.Flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!settings.FitDisplay) return placement;
  SDL_Rect bounds{};
  if (settings.Fullscreen) {
    // With no window manager nobody makes the window fullscreen; SDL would draw for the whole
    // display into a window of the size asked for, and clicks would miss what is drawn.
    if (SDL_GetDisplayBounds(kDisplay, &bounds) == 0) {
      placement.Rect = {bounds.x, bounds.y, bounds.w, bounds.h};
    }
    return placement;
  }
  if (SDL_GetDisplayUsableBounds(kDisplay, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
    return placement;
  }
  usable = {bounds.x, bounds.y, bounds.w, bounds.h};
  placement.Rect = PlaceWindow({settings.Width, settings.Height}, usable);
  return placement;
}

}  // namespace

ScreenRect PlaceWindow(PixelSize requested, ScreenRect usable, WindowFrame frame) {
  const int width = std::max(requested.Width, 1);
  const int height = std::max(requested.Height, 1);
  const int room_width = std::max(usable.Width - frame.Left - frame.Right, 1);
  const int room_height = std::max(usable.Height - frame.Top - frame.Bottom, 1);
  ScreenRect placed{0, 0, width, height};
  if (width > room_width || height > room_height) {
    // Whichever side runs out of room first sets the scale.
    if (int64_t{room_width} * height <= int64_t{room_height} * width) {
      placed.Width = room_width;
      placed.Height = std::max(ScaledSide(height, room_width, width), 1);
    } else {
      placed.Height = room_height;
      placed.Width = std::max(ScaledSide(width, room_height, height), 1);
    }
  }
  placed.X = usable.X + frame.Left + (room_width - placed.Width) / 2;
  placed.Y = usable.Y + frame.Top + (room_height - placed.Height) / 2;
  return placed;
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  auto window = std::make_unique<Window>();
  ScreenRect usable{};
  const Placement placement = ChoosePlacement(settings, usable);
  window->window_.reset(SDL_CreateWindow(settings.Title.c_str(), placement.Rect.X, placement.Rect.Y,
                                         placement.Rect.Width, placement.Rect.Height,
                                         placement.Flags));
  if (!window->window_) {
    error = std::string("no window could be opened: ") + SDL_GetError();
    return nullptr;
  }
  if (usable.Width > 0) window->FitToFrame(settings, usable);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (!settings.Software) {
    window->renderer_.reset(SDL_CreateRenderer(
        window->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  }
  if (!window->renderer_) {
    // The software renderer draws into the window's own surface; left to itself SDL would
    // present that surface through a GL texture, which costs more than the drawing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window->renderer_.reset(SDL_CreateRenderer(window->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!window->renderer_) {
    error = std::string("no renderer could be made: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window->renderer_.get(), &info);
  window->renderer_name_ = info.name != nullptr ? info.name : "unknown";
  window->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  window->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return window;
}

// The window manager's frame is known only once the window is shown; a window that fits only
// without it is placed again with it, so its title bar is not off the screen.
void Window::FitToFrame(const WindowSettings& settings, ScreenRect usable) {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window_.get(), &frame.Top, &frame.Left, &frame.Bottom,
                               &frame.Right) != 0) {
    return;
  }
  if (frame.Top == 0 && frame.Left == 0 && frame.Bottom == 0 && frame.Right == 0) return;
  const ScreenRect placed = PlaceWindow({settings.Width, settings.Height}, usable, frame);
  SDL_SetWindowSize(window_.get(), placed.Width, placed.Height);
  SDL_SetWindowPosition(window_.get(), placed.X, placed.Y);
}

WindowOutput Window::Output() const {
  WindowOutput output;
  SDL_GetWindowSize(window_.get(), &output.Points.Width, &output.Points.Height);
  SDL_GetRendererOutputSize(renderer_.get(), &output.Pixels.Width, &output.Pixels.Height);
  return output;
}

bool Window::Screenshot(const std::string& path, std::string& error) const {
  const PixelSize size = DrawableSize();
  SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, size.Width, size.Height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       surface->pixels, surface->pitch) != 0) {
    error = std::string("the screen could not be read: ") + SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    error = "the screenshot " + path + " could not be written: " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace sdl
