// The part every key-value store shares: values in two layers, what permanent storage holds
// ("committed") and what was set since the last successful commit ("staged").
//
// Reads see the staged layer first. A read of a missing key, or of a key holding the other
// kind of value, gives the fallback. A store only has to write Staged() somewhere and call
// MarkCommitted() when that worked; on failure it leaves both layers alone, so the next commit
// writes everything again. The committed layer may also hold what the store itself never
// writes but found (an integer beyond 32 bits, a real number), for GetFound(). The history's
// rows are kept in the same two layers: MarkCommitted() moves the staged rows over with the
// values, MarkValuesCommitted() the values alone (the rows could not be written), and the
// committed rows are trimmed to the newest kHistoryRows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/store.h"

namespace engine {

class StagedStore : public KeyValueStore {
 public:
  using Value = std::variant<int32_t, std::string, int64_t, double, OtherKind>;
  using Map = std::map<std::string, Value, std::less<>>;

  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  std::optional<FoundValue> GetFound(std::string_view key) const override;
  void AppendHistory(std::string_view row) override;
  std::vector<std::optional<std::string>> History() const override;
  std::string HistoryError() const override { return history_error_; }

 protected:
  const Map& Staged() const { return staged_; }
  const Map& Committed() const { return committed_; }
  void ReplaceCommitted(Map values) { committed_ = std::move(values); }
  void MarkCommitted();
  void MarkValuesCommitted(std::string history_error);
  const std::vector<std::string>& StagedHistory() const { return staged_history_; }
  // The rows permanent storage holds, as a store read them at opening.
  void ReplaceCommittedHistory(std::deque<std::optional<std::string>> rows);

 private:
  const Value* Find(std::string_view key) const;

  void MoveValuesOver();

  Map committed_;
  Map staged_;
  std::deque<std::optional<std::string>> committed_history_;
  std::vector<std::string> staged_history_;
  std::string history_error_;
};

}  // namespace engine
