#include "sdl/host_platform.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

namespace sdl {

void HostPlatform::OpenUrl(std::string_view url) {
  const std::string link(url);
  if (SDL_OpenURL(link.c_str()) != 0) {
    std::fprintf(stderr, "boothill: could not open %s: %s\n", link.c_str(), SDL_GetError());
  }
}

void HostPlatform::SetBusyIndicator(bool busy) {
  static SDL_Cursor* const kWait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  static SDL_Cursor* const kArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_SetCursor(busy ? kWait : kArrow);
}

std::string PreferencesFolder() {
  std::unique_ptr<char, decltype(&SDL_free)> path(SDL_GetPrefPath("Boothill", "BoothillBonanza"),
                                                  &SDL_free);
  return path ? std::string(path.get()) : std::string();
}

}  // namespace sdl
