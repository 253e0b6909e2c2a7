// FNV-1a over bytes: the one hash the front end's caches and its changed-frame test use. Not
// for anything an attacker chooses; it only tells our own draws and labels apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdl {

inline constexpr uint64_t kHashStart = 1469598103934665603ULL;

inline uint64_t HashBytes(uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
  return hash;
}

template <class T>
uint64_t HashValue(uint64_t hash, const T& value) {
  return HashBytes(hash, &value, sizeof(value));
}

}  // namespace sdl
