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

class IndexedDbStore final : public engine::KeyValueStore {
 public:
  // The log must outlive the store.
  IndexedDbStore(engine::KeyValueStore& store, engine::DebugLog& log) : store_(store), log_(log) {}

  bool HasKey(std::string_view key) const override { return store_.HasKey(key); }
  int32_t GetInt(std::string_view key, int32_t fallback) const override {
    return store_.GetInt(key, fallback);
  }
  void SetInt(std::string_view key, int32_t value) override { store_.SetInt(key, value); }
  std::string GetString(std::string_view key, std::string_view fallback) const override {
    return store_.GetString(key, fallback);
  }
  void SetString(std::string_view key, std::string_view value) override {
    store_.SetString(key, value);
  }
  std::optional<engine::FoundValue> GetFound(std::string_view key) const override {
    return store_.GetFound(key);
  }
  void KeepOriginal(std::string_view why) override { store_.KeepOriginal(why); }
  bool Commit() override;
  std::string CommitError() const override {
    return error_.empty() ? store_.CommitError() : error_;
  }

 private:
  engine::KeyValueStore& store_;
  engine::DebugLog& log_;
  std::string error_;  // why the browser did not keep the last commit; empty when it did
};

}  // namespace web
