// The player's folders: where the saved game lives and where rasters of our art are kept between
// runs. In the browser the preferences folder is SDL's too, on the page's IndexedDB-backed file
// system (the page mounts it before the game starts).
#pragma once

#include <string>

namespace sdl {

// The folder for the player's saved state: SDL's per-user preferences folder for this game.
// Empty when the system has none.
std::string PreferencesFolder();

// The folder for rasters of our art kept between runs: $XDG_CACHE_HOME/boothill-bonanza/rasters,
// or $HOME/.cache/boothill-bonanza/rasters when XDG_CACHE_HOME is unset or not absolute (as the
// XDG base directory rules say). Empty when neither gives an absolute path: no cache then.
std::string RasterCacheFolder();
// The same from the two variables' values (null for unset).
std::string RasterCacheFolder(const char* xdg_cache_home, const char* home);

}  // namespace sdl
