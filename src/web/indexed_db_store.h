// What the game writes through in the browser: the store on the page's file system, each commit
// then written to IndexedDB (page.h's StartFlush), which the frame loop waits for.
//
// Where the browser keeps nothing (no IndexedDB, or it refused at the start) or a write to it
// failed (no room left), a commit still goes to the file in memory, so the session plays on, but
// it answers false and CommitError() says why in a few words, as every failed save does: the
// player is told in the game's own box, as on the desktop. (A failed write is known only once it
// is done, so it is the next commit that tells it.) Everything else
// passes to the store beneath.
#pragma once

#include <string>

#include "engine/log.h"
#include "engine/store.h"

namespace web {

class IndexedDbStore final : public engine::ForwardingStore {
 public:
  // The log must outlive the store.
  IndexedDbStore(engine::KeyValueStore& store, engine::DebugLog& log)
      : ForwardingStore(store), log_(log) {}

  bool Commit() override;
  std::string CommitError() const override {
    return error_.empty() ? Beneath().CommitError() : error_;
  }

 private:
  engine::DebugLog& log_;
  std::string error_;  // why the browser did not keep the last commit; empty when it did
};

}  // namespace web
