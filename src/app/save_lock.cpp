#include "app/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace app {
namespace {

// Opens the save, making it empty if it is missing, without following a link. -1 with errno
// set when it cannot be opened.
int OpenSave(const std::string& path) {
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) return fd;
    const int made = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (made >= 0) {
      ::fchmod(made, 0600);  // whatever the umask
      return made;
    }
    if (errno != EEXIST) return -1;  // else another copy made it meanwhile: open that one
  }
  return -1;
}

}  // namespace

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool SaveLock::Take(const std::string& path, std::string& error) {
  const int fd = OpenSave(path);
  if (fd < 0) {
    const int failure = errno;
    error = failure == ELOOP
                ? "the saved game " + path +
                      " is a link; the game plays only a file of its own, not one a link leads to"
                : "the saved game " + path + " cannot be opened: " + std::strerror(failure);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "the saved game " + path + " is not a regular file";
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    ::close(fd);
    error = failure == EWOULDBLOCK
                ? "another copy of the game is playing the saved game " + path +
                      "; only one can play it at a time"
                : "the saved game " + path + " cannot be locked: " + std::strerror(failure);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  fd_ = fd;
  return true;
}

bool SaveLock::Follow(std::string& error) {
  std::string moved;
  if (Holds(moved)) return true;
  // Taken anew, the old descriptor closes: it is of the file moved aside, which SQLite has closed.
  return Take(path_, error);
}

bool SaveLock::Holds(std::string& why) const {
  struct stat locked {};
  struct stat there {};
  if (fd_ < 0 || ::fstat(fd_, &locked) != 0) {
    why = "the saved game is not locked";
    return false;
  }
  if (::lstat(path_.c_str(), &there) != 0 || !S_ISREG(there.st_mode) ||
      there.st_dev != locked.st_dev || there.st_ino != locked.st_ino) {
    why = "the save was replaced or moved";
    return false;
  }
  return true;
}

}  // namespace app
