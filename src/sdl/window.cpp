#include "sdl/window.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// A signal that lands in a call before it did anything (a write into a pipe whose reader is
// slow, under a handler that does not ask for the call to be restarted, as SDL's for SIGTERM)
// makes it fail with EINTR; it is made again, a few times at most.
constexpr int kMostTriesOfACall = 5;

template <class Call>
auto RetriedWhenInterrupted(const Call& call) {
  for (int tries = 1;; ++tries) {
    const auto result = call();
    if (result >= 0 || errno != EINTR || tries == kMostTriesOfACall) return result;
  }
}

// An SDL_RWops that appends what is written to it to a byte buffer: SDL has none that grows.
size_t AppendWritten(SDL_RWops* sink, const void* data, size_t size, size_t count) {
  auto& bytes = *static_cast<std::vector<unsigned char>*>(sink->hidden.unknown.data1);
  const auto* from = static_cast<const unsigned char*>(data);
  bytes.insert(bytes.end(), from, from + size * count);
  return count;
}

// The PNG is made in memory first, so that writing it is the program's own loop, which goes on
// from where an interrupted write stopped; inside SDL's file writer an interruption loses what
// the failed write held.
bool EncodePng(SDL_Surface& surface, std::vector<unsigned char>& png, std::string& error) {
  const std::unique_ptr<SDL_RWops, decltype(&SDL_FreeRW)> sink(SDL_AllocRW(), &SDL_FreeRW);
  if (!sink) {
    error = std::string("no memory for the picture: ") + SDL_GetError();
    return false;
  }
  sink->type = SDL_RWOPS_UNKNOWN;
  sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
  sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  sink->write = AppendWritten;
  sink->close = [](SDL_RWops*) { return 0; };
  sink->hidden.unknown.data1 = &png;
  if (IMG_SavePNG_RW(&surface, sink.get(), /*freedst=*/0) != 0) {
    error = std::string("the picture could not be made a PNG: ") + IMG_GetError();
    return false;
  }
  return true;
}

// The file created or emptied, then the whole of `bytes` written to it, a write that wrote only
// part followed by one for the rest.
bool WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes,
                    std::string& error) {
  int failure = 0;
  const int fd = RetriedWhenInterrupted(
      [&path] { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
  if (fd < 0) failure = errno;
  for (std::size_t done = 0; failure == 0 && done < bytes.size();) {
    const ssize_t put =
        RetriedWhenInterrupted([&] { return write(fd, bytes.data() + done, bytes.size() - done); });
    if (put < 0) {
      failure = errno;
    } else if (put == 0) {
      failure = EIO;
    } else {
      done += static_cast<std::size_t>(put);
    }
  }
  // The descriptor is gone after close() whatever it answers, so an interrupted one is not made
  // again; its other failures (a network folder's) mean the file may not hold it all.
  if (fd >= 0 && close(fd) != 0 && errno != EINTR && failure == 0) failure = errno;
  if (failure == 0) return true;
  error = std::string("the file could not be written: ") + std::strerror(failure);
  return false;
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
  std::vector<unsigned char> png;
  return EncodePng(*surface, png, error) && WriteWholeFile(path, png, error);
}

}  // namespace sdl
