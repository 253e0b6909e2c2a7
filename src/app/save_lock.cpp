/*
 * Opens a lock file in the save's folder, takes an exclusive flock on it without waiting, and
 * keeps the descriptor until destruction, when closing it lets the lock go.
 */
#include "app/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool SaveLock::Take(const std::string& folder, std::string& error) {
  const std::string path = (std::filesystem::path(folder) / "state.db.lock").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "the lock of the saved game, " + path + ", cannot be made: " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may change errno; EWOULDBLOCK means another holder, anything else
    // that locking itself failed.
    const int failure = errno;
    ::close(fd);
    error = failure == EWOULDBLOCK
                ? "another copy of the game is playing the saved game in " + folder +
                      "; only one can play it at a time"
                : "the saved game in " + folder + " cannot be locked: " + std::strerror(failure);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace app
