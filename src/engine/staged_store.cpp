/*
 * Keeps values and history rows in memory as two layers, and moves data from the staged layer to
 * the committed one when a derived store reports a successful write. Key lookups share one search,
 * so they agree on which layer wins. Setters touch only the staged layer, and nothing here writes
 * to permanent storage. A derived store therefore has to write first and mark afterwards, because
 * marking empties what it would have written.
 */
#include "engine/staged_store.h"

namespace engine {

// The pointer refers into a map node, so it holds only until that entry is overwritten or its
// layer is cleared or replaced.
const StagedStore::Value* StagedStore::Find(std::string_view key) const {
  if (auto it = staged_.find(key); it != staged_.end()) return &it->second;
  if (auto it = committed_.find(key); it != committed_.end()) return &it->second;
  return nullptr;
}

bool StagedStore::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

int32_t StagedStore::GetInt(std::string_view key, int32_t fallback) const {
  // get_if gives null both for a null pointer and for another alternative, so one test covers a
  // missing key and a wrong kind. A staged string hides a committed integer: the fallback is
  // returned.
  const auto* value = std::get_if<int32_t>(Find(key));
  return value ? *value : fallback;
}

std::string StagedStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto* value = std::get_if<std::string>(Find(key));
  return value ? *value : std::string(fallback);
}

std::optional<FoundValue> StagedStore::GetFound(std::string_view key) const {
  const Value* value = Find(key);
  if (value == nullptr) return std::nullopt;
  std::optional<FoundValue> found;
  if (const auto* number = std::get_if<int32_t>(value)) {
    // FoundValue has no 32-bit alternative, so the number is widened.
    found.emplace(std::in_place_type<int64_t>, *number);
  } else if (const auto* wide = std::get_if<int64_t>(value)) {
    found.emplace(std::in_place_type<int64_t>, *wide);
  } else if (const auto* real = std::get_if<double>(value)) {
    found.emplace(std::in_place_type<double>, *real);
  } else if (const auto* other = std::get_if<OtherKind>(value)) {
    found.emplace(std::in_place_type<OtherKind>, *other);
  } else {
    found.emplace(std::in_place_type<std::string>, std::get<std::string>(*value));
  }
  return found;
}

void StagedStore::SetInt(std::string_view key, int32_t value) {
  staged_.insert_or_assign(std::string(key), value);
}

void StagedStore::SetString(std::string_view key, std::string_view value) {
  staged_.insert_or_assign(std::string(key), std::string(value));
}

void StagedStore::AppendHistory(std::string_view row) {
  staged_history_.emplace_back(row);
  // Rows that keep failing are bounded as the table is: the oldest would be trimmed anyway.
  if (staged_history_.size() > kHistoryRows) staged_history_.erase(staged_history_.begin());
}

std::vector<std::optional<std::string>> StagedStore::History() const {
  std::vector<std::optional<std::string>> rows(committed_history_.begin(),
                                               committed_history_.end());
  rows.insert(rows.end(), staged_history_.begin(), staged_history_.end());
  // With 1000 committed and 3 staged rows, the 3 oldest committed ones are left out of this copy.
  if (rows.size() > kHistoryRows) rows.erase(rows.begin(), rows.end() - kHistoryRows);
  return rows;
}

void StagedStore::MoveValuesOver() {
  for (auto& [key, value] : staged_) committed_.insert_or_assign(key, std::move(value));
  staged_.clear();
}

void StagedStore::MarkCommitted() {
  MoveValuesOver();
  for (auto& row : staged_history_) committed_history_.emplace_back(std::move(row));
  staged_history_.clear();
  while (committed_history_.size() > kHistoryRows) committed_history_.pop_front();
  history_error_.clear();
}

void StagedStore::MarkValuesCommitted(std::string history_error) {
  MoveValuesOver();
  // Staged rows stay in place for the next commit.
  history_error_ = std::move(history_error);
}

void StagedStore::ReplaceCommittedHistory(std::deque<std::optional<std::string>> rows) {
  committed_history_ = std::move(rows);
  while (committed_history_.size() > kHistoryRows) committed_history_.pop_front();
}

}  // namespace engine
