#include "engine/random.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

std::vector<int32_t> Draw(RandomSource& random, int32_t low, int32_t high, int count) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(random.Range(low, high));
  return values;
}

// Expected values come from an independent implementation of splitmix64 seeding, xoshiro256**
// and Lemire's bounded draw; a seed must name these draws on every platform.
TEST(SeededRandomTest, SeedNamesTheSameDrawsEverywhere) {
  SeededRandom random(42);
  EXPECT_EQ(Draw(random, 0, 1000, 8),
            (std::vector<int32_t>{83, 378, 680, 924, 991, 769, 719, 850}));
  SeededRandom zero(0);
  EXPECT_EQ(Draw(zero, kMin32, kMax32, 4),
            (std::vector<int32_t>{434921269, 1064181623, -1705016164, -358247184}));
  SeededRandom reels(2026);
  EXPECT_EQ(Draw(reels, 0, 26, 10), (std::vector<int32_t>{14, 7, 21, 23, 21, 20, 21, 21, 22, 6}));

  reels.Reseed(42);
  EXPECT_EQ(Draw(reels, 0, 1000, 8), (std::vector<int32_t>{83, 378, 680, 924, 991, 769, 719, 850}));
}

TEST(SeededRandomTest, DrawsStayInRangeAndReachEveryValue) {
  const struct {
    int32_t low;
    int32_t high;
  } ranges[] = {
      {0, 1}, {5, 6}, {-3, 2}, {0, 26}, {0, 3}, {kMin32, kMin32 + 3}, {kMax32 - 3, kMax32},
      {-1, 0}};
  SeededRandom random(7);
  for (const auto& r : ranges) {
    SCOPED_TRACE(testing::Message() << "[" << r.low << ", " << r.high << ")");
    std::set<int32_t> seen;
    for (const int32_t value : Draw(random, r.low, r.high, 2000)) {
      ASSERT_GE(value, r.low);
      ASSERT_LT(value, r.high);
      seen.insert(value);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(r.high - r.low));
  }
  for (const int32_t value : Draw(random, kMin32, kMax32, 2000)) EXPECT_LT(value, kMax32);
}

TEST(SeededRandomTest, EmptyRangeGivesLow) {
  SeededRandom random(1);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(7, 3), 7);
  EXPECT_EQ(random.Range(kMax32, kMin32), kMax32);
}

// Chi-square with 25 degrees of freedom: a fair generator exceeds 80 with odds near 1e-7.
TEST(SeededRandomTest, ReelSizedRangeIsUniform) {
  constexpr int kBins = 26;
  constexpr int kDraws = 100000;
  SeededRandom random(20261222);
  std::vector<int> counts(kBins, 0);
  for (const int32_t value : Draw(random, 0, kBins, kDraws)) ++counts[static_cast<size_t>(value)];
  const double expected = static_cast<double>(kDraws) / kBins;
  double chi_square = 0.0;
  for (const int count : counts) {
    chi_square += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chi_square, 80.0);
}

// A span of 3 * 2^30 is where reducing a 32-bit draw modulo the span goes most wrong: the lowest
// third would come up half the time instead of a third.
TEST(SeededRandomTest, WideSpanHasNoModuloBias) {
  constexpr int kDraws = 30000;
  SeededRandom random(99);
  int lowest_third = 0;
  for (const int32_t value : Draw(random, kMin32, 1 << 30, kDraws)) {
    if (value < kMin32 + (1 << 30)) ++lowest_third;
  }
  EXPECT_NEAR(lowest_third, kDraws / 3, 600);  // about seven standard deviations
}

TEST(ScriptedRandomTest, ReturnsScriptThenFallsBackAndRecordsEverything) {
  ScriptedRandom random;
  random.Push(4);
  random.Push({0, 25, 9});
  EXPECT_EQ(random.Remaining(), 4u);

  EXPECT_EQ(random.Range(0, 5), 4);
  EXPECT_EQ(random.Range(0, 26), 0);
  EXPECT_EQ(random.Range(0, 26), 25);
  EXPECT_EQ(random.Range(9, 9), 9);  // an empty range accepts only its low end
  EXPECT_EQ(random.Remaining(), 0u);
  EXPECT_EQ(random.FallbackDraws(), 0u);

  SeededRandom reference(ScriptedRandom::kFallbackSeed);
  const int32_t first_fallback = reference.Range(10, 20);
  const int32_t second_fallback = reference.Range(-5, 5);
  EXPECT_EQ(random.Range(10, 20), first_fallback);
  EXPECT_EQ(random.Range(-5, 5), second_fallback);
  EXPECT_EQ(random.FallbackDraws(), 2u);

  const std::vector<ScriptedRandom::Draw> expected = {{0, 5, 4},
                                                      {0, 26, 0},
                                                      {0, 26, 25},
                                                      {9, 9, 9},
                                                      {10, 20, first_fallback},
                                                      {-5, 5, second_fallback}};
  EXPECT_EQ(random.Draws, expected);
}

// A reseeded fallback answers what a generator of that seed answers, from its first draw, and
// the script still comes first.
TEST(ScriptedRandomTest, ReseedRestartsTheFallbackAndKeepsTheScript) {
  ScriptedRandom random;
  random.Range(0, 1000);  // the default seed's first draw is used up
  random.Push(7);
  random.Reseed(42);
  EXPECT_EQ(random.Range(0, 26), 7);
  EXPECT_EQ(Draw(random, 0, 1000, 8),
            (std::vector<int32_t>{83, 378, 680, 924, 991, 769, 719, 850}));
  EXPECT_EQ(random.FallbackDraws(), 9u);
  EXPECT_EQ(random.Draws.size(), 10u);
}

TEST(ScriptedRandomDeathTest, ValueOutsideTheRequestAborts) {
  const struct {
    int32_t value;
    int32_t low;
    int32_t high;
    const char* message;
  } cases[] = {
      {26, 0, 26, "scripted value 26 is outside the requested range \\[0, 26\\)"},
      {-1, 0, 26, "scripted value -1 is outside the requested range \\[0, 26\\)"},
      {4, 3, 3, "scripted value 4 is outside the requested range \\[3, 3\\)"},
  };
  for (const auto& c : cases) {
    ScriptedRandom random;
    random.Push(c.value);
    EXPECT_DEATH_IF_SUPPORTED(random.Range(c.low, c.high), c.message);
  }
}

// A state written down and taken up again gives the same draws, in another generator too; a
// text that is not a state is refused and changes nothing.
TEST(SeededRandomTest, AStateWrittenDownGivesTheSameDrawsAgain) {
  SeededRandom first(42);
  for (int i = 0; i < 5; ++i) first.Range(0, 100);
  const std::optional<std::string> state = first.SavedState();
  ASSERT_TRUE(state);
  std::vector<int32_t> ahead;
  for (int i = 0; i < 20; ++i) ahead.push_back(first.Range(0, 1000));

  SeededRandom second(7);
  ASSERT_TRUE(second.RestoreState(*state));
  for (const int32_t expected : ahead) EXPECT_EQ(second.Range(0, 1000), expected);

  const std::string zeros = "0000000000000000 0000000000000000 0000000000000000 0000000000000000";
  for (const std::string& bad : {std::string(), state->substr(1), *state + " ", *state + "0",
                                 std::string(state->size(), 'g'), zeros}) {
    SCOPED_TRACE(bad);
    SeededRandom untouched(42);
    EXPECT_FALSE(untouched.RestoreState(bad));
    EXPECT_EQ(untouched.Range(0, 1000), SeededRandom(42).Range(0, 1000));
  }
}

// A script with values left has no state to write down; once it has run out, its fallback's.
TEST(ScriptedRandomTest, OnlyAnEmptyScriptHasAState) {
  ScriptedRandom scripted;
  scripted.Push(3);
  EXPECT_FALSE(scripted.SavedState());
  EXPECT_FALSE(scripted.RestoreState(*SeededRandom(1).SavedState()));
  scripted.Range(0, 10);
  const std::optional<std::string> state = scripted.SavedState();
  ASSERT_TRUE(state);
  const int32_t next = scripted.Range(0, 1000);
  ASSERT_TRUE(scripted.RestoreState(*state));
  EXPECT_EQ(scripted.Range(0, 1000), next);
}

}  // namespace
}  // namespace engine
