#include "engine/random.h"

#include "engine/check.h"
#include "engine/format.h"

namespace engine {
namespace {

// Spreads any seed, even 0 or 1, over the whole state; xoshiro must not start from all zeros.
uint64_t SplitMix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15u;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// An empty range answers `low`, so the only value a script may give for one is `low`.
bool Fits(int32_t value, int32_t low, int32_t high) {
  return high > low ? value >= low && value < high : value == low;
}

}  // namespace

void SeededRandom::Reseed(uint64_t seed) {
  for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t SeededRandom::Next64() {
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t shifted = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= shifted;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

// Lemire's multiply-and-shift: the high half of draw × bound is the answer. Rejecting the few
// low halves below 2^32 mod bound makes every answer exactly equally likely.
uint32_t SeededRandom::Below(uint32_t bound) {
  uint64_t product = (Next64() >> 32) * bound;
  auto low_half = static_cast<uint32_t>(product);
  if (low_half < bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (low_half < threshold) {
      product = (Next64() >> 32) * bound;
      low_half = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

int32_t SeededRandom::Range(int32_t low, int32_t high) {
  if (high <= low) return low;
  const auto span = static_cast<uint32_t>(int64_t{high} - int64_t{low});
  return static_cast<int32_t>(int64_t{low} + int64_t{Below(span)});
}

std::optional<std::string> SeededRandom::SavedState() const {
  std::string text;
  for (const uint64_t word : state_) {
    char digits[17];
    for (int i = 15; i >= 0; --i) digits[15 - i] = "0123456789abcdef"[(word >> (4 * i)) & 0xfu];
    digits[16] = '\0';
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

bool SeededRandom::RestoreState(std::string_view text) {
  uint64_t words[4] = {};
  std::size_t at = 0;
  for (uint64_t& word : words) {
    if (at > 0 && (at >= text.size() || text[at++] != ' ')) return false;
    if (text.size() < at + 16) return false;
    for (std::size_t i = 0; i < 16; ++i) {
      const char c = text[at + i];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      word = (word << 4) | static_cast<uint64_t>(digit);
    }
    at += 16;
  }
  // All zeros is the one state xoshiro never leaves, so no generator is ever in it.
  if (at != text.size() || (words[0] | words[1] | words[2] | words[3]) == 0) return false;
  for (std::size_t i = 0; i < 4; ++i) state_[i] = words[i];
  return true;
}

std::optional<std::string> ScriptedRandom::SavedState() const {
  if (!script_.empty()) return std::nullopt;
  return fallback_.SavedState();
}

bool ScriptedRandom::RestoreState(std::string_view text) {
  return script_.empty() && fallback_.RestoreState(text);
}

void ScriptedRandom::Push(std::initializer_list<int32_t> values) {
  script_.insert(script_.end(), values.begin(), values.end());
}

int32_t ScriptedRandom::Range(int32_t low, int32_t high) {
  int32_t value = 0;
  if (script_.empty()) {
    ++fallback_draws_;
    value = fallback_.Range(low, high);
  } else {
    value = script_.front();
    script_.pop_front();
    if (!Fits(value, low, high)) {
      Fatal(Format("ScriptedRandom: scripted value {0} is outside the requested range [{1}, {2})",
                   {value, low, high}));
    }
  }
  Draws.push_back({low, high, value});
  return value;
}

}  // namespace engine
