// The part every key-value store shares: values in two layers, what permanent storage holds
// ("committed") and what was set since the last successful commit ("staged").
//
// Reads see the staged layer first. A read of a missing key, or of a key holding the other
// kind of value, gives the fallback. A store only has to write Staged() somewhere and call
// MarkCommitted() when that worked; on failure it leaves both layers alone, so the next commit
// writes everything again. The committed layer may also hold what the store itself never
// writes but found (an integer beyond 32 bits, a real number), for GetFound().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

 protected:
  const Map& Staged() const { return staged_; }
  const Map& Committed() const { return committed_; }
  void ReplaceCommitted(Map values) { committed_ = std::move(values); }
  void MarkCommitted();

 private:
  const Value* Find(std::string_view key) const;

  Map committed_;
  Map staged_;
};

}  // namespace engine
