/*
 * Builds the saved-state and raster cache paths; the raster one is only composed as text, not
 * created on disk.
 */
#include "sdl/user_folders.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace sdl {

std::string PreferencesFolder() {
  // SDL allocates this string, so SDL_free must release it.
  std::unique_ptr<char, decltype(&SDL_free)> path(SDL_GetPrefPath("Boothill", "BoothillBonanza"),
                                                  &SDL_free);
  return path ? std::string(path.get()) : std::string();
}

std::string RasterCacheFolder(const char* xdg_cache_home, const char* home) {
  // An empty value counts as unset, since its first character is the terminator.
  const auto absolute = [](const char* path) { return path != nullptr && path[0] == '/'; };
  if (!absolute(xdg_cache_home) && !absolute(home)) return {};
  std::string folder = absolute(xdg_cache_home) ? xdg_cache_home : home;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  // With only HOME as "/home/u/", the trimmed "/home/u" becomes
  // "/home/u/.cache/boothill-bonanza/rasters".
  if (!absolute(xdg_cache_home)) folder.append("/.cache");
  folder.append("/boothill-bonanza/rasters");
  return folder;
}

std::string RasterCacheFolder() {
  return RasterCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

}  // namespace sdl
