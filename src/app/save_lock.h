// One game per save: a run holds an exclusive lock on "<data folder>/state.db.lock" for as long
// as it lives, so a second copy of the game on the same save is refused at start instead of
// playing on and overwriting the first copy's play. The lock is the kernel's (flock): it goes
// with the process however the process ends, killed included, so a stale lock never blocks a
// restart. A separate file is locked, not the save itself, because SQLite's own locks on the
// save are dropped when any other descriptor of it closes, and the save may be moved aside.
#pragma once

#include <string>

namespace app {

class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Takes the lock of the save in `folder` without waiting; false, with the reason, when another
  // process holds it or the lock file cannot be made.
  bool Take(const std::string& folder, std::string& error);

 private:
  int fd_ = -1;
};

}  // namespace app
