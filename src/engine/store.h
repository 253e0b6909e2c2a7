// The key-value store: where the player's state lives between runs.
//
// Keys name 32-bit integers or strings in one namespace. Writes are staged in memory and reach
// permanent storage only at Commit(), all of them at once or none. Reads always see the staged
// values. A read of a missing key, or of a key holding the other kind of value, gives the
// fallback. Nothing here throws; Commit() says whether the values are now safe on disk, and a
// failed commit keeps them staged so that the next commit tries again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool Commit() = 0;
};

}  // namespace engine
