/*
 * Makes a uniquely named temporary folder and remembers its path until the tree is removed; an
 * empty path means there is nothing to remove.
 */
#include "app/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace app {

std::string ScratchFolder::Make(std::string& error) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
  pattern += "/boothill-save-XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so pattern is the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "no temporary folder for the run's saved game could be made in " +
            pattern.substr(0, pattern.rfind('/')) + ": " + std::strerror(errno);
    return {};
  }
  path_ = pattern;
  return path_;
}

void ScratchFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace app
