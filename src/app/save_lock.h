// One game per save: a run holds an exclusive lock (flock) on the save file itself for as long as
// it lives, so a second copy of the game on the same save, by whatever name it reaches the file
// (a hard link in another folder too), is refused at start instead of playing on and overwriting
// the first copy's play. The lock is the kernel's: it goes with the process however the process
// ends, killed included, so a stale lock never blocks a restart.
//
// The lock belongs to the file, not to its name, and a name can change under a running game (the
// file removed, renamed, replaced): Holds() says whether the file at the save's path is still the
// locked one, not a link, and the gate the game writes through asks it before every commit.
//
// On Linux a flock and SQLite's own POSIX record locks on the same file are independent, so
// holding one never disturbs the other. POSIX locks have one catch: a process that closes any
// descriptor of a file loses all its POSIX locks on it. So the lock's descriptor stays open until
// the store has closed, and is closed early only on a file SQLite no longer has open.
//
// The save is opened without following a link: a save that is a link is refused. A missing save
// is made empty, private to its user (0600); SQLite takes an empty file as a new database.
#pragma once

#include <string>

namespace app {

class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Takes the lock of the save at `path` without waiting; false, with the reason in one line,
  // when another process holds it or the save is a link, not a file, or cannot be opened.
  bool Take(const std::string& path, std::string& error);

  // The store moved a save that was no save aside and made a fresh file in its place: the lock
  // moves to that file, which is the one the store writes. False, with the reason, when another
  // copy of the game took it first.
  bool Follow(std::string& error);

  // Whether the file at the save's path is the one locked; if not, `why` says so in the words a
  // failed save is told in.
  bool Holds(std::string& why) const;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace app
