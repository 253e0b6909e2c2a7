/*
 * Feeds tables of values and patterns through the formatter and the strict integer parser and
 * compares the results with exact text or numbers. A placeholder picks an argument by its
 * zero-based index and may add a style: N0 groups thousands, a run of zeros sets a minimum number
 * of digits. What cannot be filled in is expected back unchanged in the output, with the rest of
 * the pattern still processed. Each table loop sets a trace, so a failing row can be told from its
 * neighbours.
 */
#include "engine/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace engine {
namespace {

// The minimum has no positive int64_t counterpart, so code that negates a value before writing its
// digits would overflow on this row.
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

struct NumberCase {
  int64_t value;
  const char* plain;
  const char* grouped;
  // Two zeros are a minimum and the sign is not counted: 5 gives 05, -5 gives -05, and 123 keeps
  // its three digits.
  const char* padded;  // with "{0:00}"
};

TEST(FormatTest, IntegersPlainGroupedAndPadded) {
  // 16777217 is 2^24 + 1, which a float cannot hold; a detour through float would print 16777216.
  const NumberCase cases[] = {
      {0, "0", "0", "00"},
      {5, "5", "5", "05"},
      {-5, "-5", "-5", "-05"},
      {123, "123", "123", "123"},
      {999, "999", "999", "999"},
      {1000, "1000", "1,000", "1000"},
      {1250, "1250", "1,250", "1250"},
      {-999, "-999", "-999", "-999"},
      {-1234567, "-1234567", "-1,234,567", "-1234567"},
      {16777217, "16777217", "16,777,217", "16777217"},
      {2147483647, "2147483647", "2,147,483,647", "2147483647"},
      {kMax64, "9223372036854775807", "9,223,372,036,854,775,807", "9223372036854775807"},
      {kMin64, "-9223372036854775808", "-9,223,372,036,854,775,808", "-9223372036854775808"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Format("{0}", {c.value}), c.plain);
    EXPECT_EQ(Format("{0:N0}", {c.value}), c.grouped);
    EXPECT_EQ(Format("{0:00}", {c.value}), c.padded);
  }
}

TEST(FormatTest, AnyIntegerTypeIsAnArgument) {
  // int8_t is usually a character type, so this guards against printing a character instead of -8.
  const int8_t tiny = -8;
  const uint16_t small = 65535;
  const uint32_t large = 4294967295u;
  EXPECT_EQ(Format("{0} {1} {2:N0}", {tiny, small, large}), "-8 65535 4,294,967,295");
}

struct StyledCase {
  const char* pattern;
  double value;
  const char* expected;
};

TEST(FormatTest, FractionsRoundHalfAwayFromZero) {
  // Ties go outward on both sides of zero, where rounding half to even would turn 2.5 into 2. A
  // value that rounds to zero loses its sign, so -0.4 gives 0 and not -0.
  const StyledCase cases[] = {
      {"{0:N0}", 2.5, "3"},
      {"{0:N0}", -2.5, "-3"},
      {"{0:N0}", 2.4999, "2"},
      {"{0:N0}", 0.5, "1"},
      {"{0:N0}", -0.4, "0"},
      {"{0:N0}", 1234.5, "1,235"},
      {"{0:N0}", 16777217.0, "16,777,217"},
      {"{0:00}", 4.5, "05"},
      {"{0:00}", -4.5, "-05"},
      {"{0:000}", 7.2, "007"},
      {"{0:0}", 0.0, "0"},
  };
  for (const StyledCase& c : cases) {
    // Patterns repeat between rows, so the value is needed to identify one.
    SCOPED_TRACE(c.pattern + std::string(" with ") + std::to_string(c.value));
    EXPECT_EQ(Format(c.pattern, {c.value}), c.expected);
  }
}

TEST(FormatTest, PlainFractionsAreShortestRoundTrip) {
  EXPECT_EQ(Format("{0}", {2.5}), "2.5");
  EXPECT_EQ(Format("{0}", {-0.1}), "-0.1");
  EXPECT_EQ(Format("{0}", {1000000.0}), "1000000");
  EXPECT_EQ(Format("{0}", {0.1f}), "0.1");  // a float is printed as a float, not widened
  EXPECT_EQ(Format("{0}", {1e300}), "1e+300");
}

TEST(FormatTest, GamePatterns) {
  EXPECT_EQ(Format("Line {0} Wins {1:N0}", {3, 12500}), "Line 3 Wins 12,500");
  EXPECT_EQ(Format("Total Win: {0:N0}", {1000000}), "Total Win: 1,000,000");
  EXPECT_EQ(Format("Next Bonus: {0}:{1:00}:{2:00}", {19, 5, 9}), "Next Bonus: 19:05:09");
  EXPECT_EQ(Format("{0}:{1:00}", {7, 5}), "7:05");
  EXPECT_EQ(Format("{1} before {0}", {"first", std::string("second")}), "second before first");
  EXPECT_EQ(Format("{0}{0}", {std::string_view("ab")}), "abab");
}

TEST(FormatTest, BracesAndMalformedPlaceholdersAreCopied) {
  // Every pattern gets the single argument 7, so index 1 and above are out of range. In "{a{0}"
  // the first brace opens nothing valid and is copied, yet the placeholder after it is still
  // filled.
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"{{0}}", "{0}"},
      {"{{{0}}}", "{7}"},
      {"}}{{", "}{"},
      {"a } b", "a } b"},
      {"{", "{"},
      {"tail {0", "tail {0"},
      {"{}", "{}"},
      {"{x}", "{x}"},
      {"{ 0}", "{ 0}"},
      {"{-1}", "{-1}"},
      {"{0:}", "{0:}"},
      {"{0:N1}", "{0:N1}"},
      {"{0:0x}", "{0:0x}"},
      {"{2}", "{2}"},
      {"{1:N0} and {0}", "{1:N0} and 7"},
      {"{99999999999999999999999}", "{99999999999999999999999}"},
      {"{a{0}", "{a7"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Format(c.pattern, {7}), c.expected);
  }
}

TEST(FormatTest, StylesAStringCannotTakeAreCopied) {
  EXPECT_EQ(Format("{0:N0} {0:00} {0}", {"abc"}), "{0:N0} {0:00} abc");
  // Infinity and NaN have no digits to group or pad, so a numeric style leaves the placeholder as
  // it is.
  EXPECT_EQ(Format("{0:N0}", {std::numeric_limits<double>::infinity()}), "{0:N0}");
  EXPECT_EQ(Format("{0:00}", {std::numeric_limits<double>::quiet_NaN()}), "{0:00}");
}

TEST(FormatTest, FormatToReplacesContentsAndKeepsCapacity) {
  std::string label;
  label.reserve(64);
  // The longest label fits well within 64 characters, so an unchanged address shows that no pass
  // reallocated the buffer.
  const char* const storage = label.data();
  for (int32_t win = 0; win < 2000; win += 250) {
    FormatTo(label, "Total Win: {0:N0}", {win});
  }
  EXPECT_EQ(label, "Total Win: 1,750");
  EXPECT_EQ(label.data(), storage);
}

TEST(ParseInt64Test, AcceptsOnlyStrictDecimal) {
  // Leading zeros and -0 are accepted. One step beyond either 64-bit limit gives nullopt, not a
  // clamped or wrapped number.
  const struct {
    const char* text;
    std::optional<int64_t> expected;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"42", 42},
      {"007", 7},
      {"-1234567", -1234567},
      {"9223372036854775807", kMax64},
      {"-9223372036854775808", kMin64},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1e5", std::nullopt},
      {"1.0", std::nullopt},
      {"1,000", std::nullopt},
      {"--5", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt64(c.text), c.expected);
  }
}

}  // namespace
}  // namespace engine
