#include "sdl/window.h"

#include <SDL_image.h>

namespace sdl {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  auto window = std::make_unique<Window>();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_.reset(SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, settings.Width, settings.Height,
                                         flags));
  if (!window->window_) {
    error = std::string("no window could be opened: ") + SDL_GetError();
    return nullptr;
  }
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

PixelSize Window::DrawableSize() const {
  PixelSize size;
  SDL_GetRendererOutputSize(renderer_.get(), &size.Width, &size.Height);
  return size;
}

engine::Vec2 Window::PointsToPixels(float x, float y) const {
  int points_w = 0;
  int points_h = 0;
  SDL_GetWindowSize(window_.get(), &points_w, &points_h);
  const PixelSize pixels = DrawableSize();
  if (points_w <= 0 || points_h <= 0) return {x, y};
  return {x * static_cast<float>(pixels.Width) / static_cast<float>(points_w),
          y * static_cast<float>(pixels.Height) / static_cast<float>(points_h)};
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
