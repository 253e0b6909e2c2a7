// Uniform random integers: the one source of chance for reel stops and every other draw.
//
// Range(low, high) is uniform over [low, high) and gives `low` for an empty range. The seeded
// generator is our own xoshiro256** with an unbiased bounded draw, so a seed names the same
// sequence of draws on every compiler and platform (the standard library's distributions do
// not promise that). Tests script the exact values instead, and a scripted value outside the
// requested range stops the program, since the test itself is wrong.
//
// A generator's state can be written down and taken up again (SavedState, RestoreState), so a
// spin cut short by a kill can be played again from the state it started with: the same draws
// come. The text is four words of 16 hex digits; a text that is not that is refused, and the
// state is left as it was. A source that cannot (a script with values left) says so: nullopt,
// false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int32_t Range(int32_t low, int32_t high) = 0;
  virtual std::optional<std::string> SavedState() const { return std::nullopt; }
  virtual bool RestoreState(std::string_view) { return false; }
};

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed) { Reseed(seed); }

  void Reseed(uint64_t seed);
  int32_t Range(int32_t low, int32_t high) override;
  std::optional<std::string> SavedState() const override;
  bool RestoreState(std::string_view text) override;

 private:
  uint64_t Next64();
  uint32_t Below(uint32_t bound);

  uint64_t state_[4] = {};
};

class ScriptedRandom final : public RandomSource {
 public:
  struct Draw {
    int32_t Low;
    int32_t High;
    int32_t Value;
    friend bool operator==(const Draw&, const Draw&) = default;
  };

  static constexpr uint64_t kFallbackSeed = 0x5EED'B007'B111'0001;

  // The fallback generator starts afresh from `seed` (kFallbackSeed until then); the script
  // and the record of draws are kept.
  void Reseed(uint64_t seed) { fallback_.Reseed(seed); }
  void Push(int32_t value) { script_.push_back(value); }
  void Push(std::initializer_list<int32_t> values);
  int32_t Range(int32_t low, int32_t high) override;
  // The fallback generator's, once the script has run out.
  std::optional<std::string> SavedState() const override;
  bool RestoreState(std::string_view text) override;

  // Scripted values not yet drawn.
  size_t Remaining() const { return script_.size(); }
  // Draws answered by the fallback generator because the script had run out.
  size_t FallbackDraws() const { return fallback_draws_; }

  std::vector<Draw> Draws;  // every request, scripted or not, in order

 private:
  std::deque<int32_t> script_;
  SeededRandom fallback_{kFallbackSeed};
  size_t fallback_draws_ = 0;
};

}  // namespace engine
