// A store that can be shut: it passes everything to the real store until Shut(), after which
// commits write nothing. An abandoned run (a failed script) shuts it before the scene is torn
// down, so the teardown's own saves cannot write the state of a run that went wrong.
#pragma once

#include "engine/store.h"

namespace app {

class CommitGate final : public engine::KeyValueStore {
 public:
  explicit CommitGate(engine::KeyValueStore& store) : store_(store) {}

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
  bool Commit() override { return !shut_ && store_.Commit(); }
  std::optional<engine::FoundValue> GetFound(std::string_view key) const override {
    return store_.GetFound(key);
  }
  void KeepOriginal(std::string_view why) override { store_.KeepOriginal(why); }
  std::string CommitError() const override { return store_.CommitError(); }

  void Shut() { shut_ = true; }

 private:
  engine::KeyValueStore& store_;
  bool shut_ = false;
};

}  // namespace app
