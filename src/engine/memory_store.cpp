/*
 * Plays the part of a disk for staged values: Commit either refuses, moves the values alone, or
 * moves values and history, as the test's switches say, and the lookups read only the committed
 * side.
 */
#include "engine/memory_store.h"

#include <utility>

namespace engine {

bool MemoryStore::Commit() {
  const bool anything_staged = !Staged().empty() || !StagedHistory().empty();
  if (anything_staged && fail_commits_) {
    ++failed_commit_count_;
    commit_error_ = "database or disk is full";  // what a full disk says
    return false;
  }
  commit_error_.clear();
  if (fail_history_ && !StagedHistory().empty()) {
    MarkValuesCommitted("the history table cannot be written");
  } else {
    MarkCommitted();
  }
  ++commit_count_;
  return true;
}

void MemoryStore::PutFound(std::string_view key, FoundValue value) {
  // Works on a copy of the committed map, replacing any value already under the key.
  Map committed = Committed();
  committed.insert_or_assign(std::string(key),
                             std::visit([](auto&& found) { return Value(found); }, value));
  ReplaceCommitted(std::move(committed));
}

namespace {
const StagedStore::Value* FindIn(const StagedStore::Map& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

std::optional<int32_t> MemoryStore::CommittedInt(std::string_view key) const {
  // get_if takes a null pointer and answers null, so a missing key and a value of the other kind
  // both end as nullopt.
  const auto* value = std::get_if<int32_t>(FindIn(Committed(), key));
  return value ? std::optional<int32_t>(*value) : std::nullopt;
}

std::optional<std::string> MemoryStore::CommittedString(std::string_view key) const {
  const auto* value = std::get_if<std::string>(FindIn(Committed(), key));
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace engine
