/*
 * Resolves the save's path, reads every row in one call, then turns each into a line of JSON on
 * `out`; errors go to `err`, so `out` carries only JSON.
 */
#include "app/history_listing.h"

#include <filesystem>
#include <optional>
#include <string>

#include "app/game_app.h"
#include "sdl/user_folders.h"
#include "sqlite/sqlite_store.h"
#include "state/spin_history.h"

namespace app {

int PrintSavedHistory(const std::string& folder, std::FILE* out, std::FILE* err) {
  const std::string where = folder.empty() ? sdl::PreferencesFolder() : folder;
  // Joined to an empty folder, the file name alone would point into the current directory.
  if (where.empty()) {
    std::fputs("boothill: no folder for the saved state: give one with --data-dir\n", err);
    return 1;
  }
  const std::string path = (std::filesystem::path(where) / kSaveFileName).string();
  const sqlite::SavedHistory saved = sqlite::ReadSavedHistory(path);
  if (!saved.Error.empty()) {
    std::fprintf(err, "boothill: the history of %s cannot be read (%s)\n", path.c_str(),
                 saved.Error.c_str());
    return 1;
  }
  for (std::size_t index = 0; index < saved.Rows.size(); ++index) {
    const std::optional<std::string>& row = saved.Rows[index];
    // A missing row and one that fails to parse both end as nullopt; with the second of three bad,
    // the middle line carries index 1.
    const std::optional<game::SpinHistoryEntry> entry =
        row ? game::ParseHistoryRow(*row) : std::nullopt;
    const std::string line = entry
                                 ? game::HistoryRowJson(*entry)
                                 : "{\"unreadable\":true,\"index\":" + std::to_string(index) + "}";
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
  }
  // Output is buffered, so a failed write may only show at this flush.
  return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace app
