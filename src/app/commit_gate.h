// What the game writes through: it passes everything to the real store, and a commit only while
// the run may write the save.
// - Shut(): an abandoned run (a failed script) shuts the gate before the scene is torn down, so
//   the teardown's own saves cannot write the state of a run that went wrong.
// - The save lock: before every commit the gate asks whether the file at the save's path is still
//   the one this run locked. When it is not (removed, moved, replaced, a link put in its place),
//   the commit writes nothing and fails, and CommitError() says why in the game's words, so the
//   player is told as of any save that failed; what was staged stays for a later commit.
#pragma once

#include <string>

#include "app/save_lock.h"
#include "engine/store.h"

namespace app {

class CommitGate final : public engine::ForwardingStore {
 public:
  CommitGate(engine::KeyValueStore& store, const SaveLock& lock)
      : ForwardingStore(store), lock_(lock) {}

  bool Commit() override {
    if (shut_) return false;
    lock_error_.clear();
    return lock_.Holds(lock_error_) && Beneath().Commit();
  }
  std::string CommitError() const override {
    return lock_error_.empty() ? Beneath().CommitError() : lock_error_;
  }

  void Shut() { shut_ = true; }

 private:
  const SaveLock& lock_;
  bool shut_ = false;
  std::string lock_error_;  // why the last commit was held back; empty when it was not
};

}  // namespace app
