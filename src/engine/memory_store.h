// The in-memory key-value store, for tests of code that saves state.
//
// It keeps the staging semantics of the real store: Set* stages, reads see the staged values, and
// Commit() moves every staged value to the "committed" side at once. Tests can look at what was
// committed, count commits, and make commits fail as a full or broken disk would (a failed commit
// keeps the values staged and returns false, like SqliteStore).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/staged_store.h"

namespace engine {

class MemoryStore final : public StagedStore {
 public:
  // With nothing staged: true, and nothing changes (even while commits fail).
  bool Commit() override;

  // While on, every Commit() with staged values fails: it returns false and keeps them staged.
  void FailCommits(bool fail) { fail_commits_ = fail; }
  // While on, the history's rows cannot be written (a broken table): commits write the values
  // alone, keep the rows staged and say why in HistoryError().
  void FailHistory(bool fail) { fail_history_ = fail; }

  // What the last successful commit left "on disk"; nullopt when the key is missing there or
  // holds the other kind of value.
  std::optional<int32_t> CommittedInt(std::string_view key) const;
  std::optional<std::string> CommittedString(std::string_view key) const;
  // Commit() calls that returned true (including those with nothing staged), and those that
  // returned false.
  int CommitCount() const { return commit_count_; }
  int FailedCommitCount() const { return failed_commit_count_; }
  // Keys set since the last successful commit.
  int StagedCount() const { return static_cast<int>(Staged().size()); }

  // Puts a value "on disk" as a file edited by hand would hold it: any kind, at once.
  void PutFound(std::string_view key, FoundValue value);
  void KeepOriginal(std::string_view why) override { KeptOriginals.emplace_back(why); }
  std::string CommitError() const override { return commit_error_; }
  // Why a copy of the original was asked for, each time it was.
  std::vector<std::string> KeptOriginals;

 private:
  bool fail_commits_ = false;
  bool fail_history_ = false;
  std::string commit_error_;
  int commit_count_ = 0;
  int failed_commit_count_ = 0;
};

}  // namespace engine
