// The stand-ins for floating-point <charconv> (the browser's library has none) against the
// desktop's <charconv> itself: the same text for every value, the same reading of every text.
#include "engine/decimal_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

#if defined(__cpp_lib_to_chars)

template <class Number>
void ExpectSameText(Number value, std::chars_format format) {
  // Room for the longest: fixed notation of the smallest subnormal.
  char ours[1100];
  char theirs[1100];
  const auto mine = standins::ToChars(ours, ours + sizeof ours, value, format);
  const auto std_result = std::to_chars(theirs, theirs + sizeof theirs, value, format);
  ASSERT_EQ(mine.ec, std::errc{});
  // The strings are built from the start and end pointers because to_chars writes no terminating
  // zero.
  EXPECT_EQ(std::string(ours, mine.ptr), std::string(theirs, std_result.ptr))
      << "value " << static_cast<double>(value) << " format " << static_cast<int>(format);
}

const std::vector<double> kEveryday = {0.0,    -0.0,      1.0,
                                       -1.0,   0.1,       0.5,
                                       2.5,    1.0 / 3.0, 95.85012,
                                       1e-5,   9.99e-6,   1e15,
                                       1e16,   123456.0,  1234567.0,
                                       1e-4,   1.5e-6,    1e21,
                                       1e100,  5e-324,    1.7976931348623157e308,
                                       12.35,  49985.0,   0.016666666666666666,
                                       3.0e-7, 100000.0,  1000000.0};

TEST(DecimalText, ShortestTextMatchesCharconv) {
  for (const std::chars_format format :
       {std::chars_format::fixed, std::chars_format::general, std::chars_format::scientific}) {
    for (const double value : kEveryday) {
      ExpectSameText(value, format);
      // The shortest text depends on the type: 0.1f prints as 0.1, while the same value widened to
      // double needs many more digits.
      ExpectSameText(static_cast<float>(value), format);
    }
    // Random bit patterns: every magnitude and digit count, a fixed seed.
    std::mt19937_64 random(20270102);
    // The generator is made anew for each format, so all three see the same sequence of values.
    for (int i = 0; i < 20000; ++i) {
      const double value = std::bit_cast<double>(random());
      // A pattern whose exponent bits are all ones is an infinity or a NaN.
      if (!std::isfinite(value)) continue;
      ExpectSameText(value, format);
      const float single = std::bit_cast<float>(static_cast<uint32_t>(random()));
      if (std::isfinite(single)) ExpectSameText(single, format);
    }
  }
  ExpectSameText(std::numeric_limits<double>::infinity(), std::chars_format::general);
  ExpectSameText(-std::numeric_limits<double>::quiet_NaN(), std::chars_format::fixed);
}

TEST(DecimalText, FixedPrecisionMatchesCharconv) {
  // 0.5, 1.5 and 2.5 are exact ties at precision 0 and round to the even digit, giving 0, 2 and 2;
  // -0.4 keeps its sign as -0.
  for (const double value : {0.5, 1.5, 2.5, -0.4, 49984.5, 1e20, 0.125, 2.675}) {
    for (const int precision : {0, 1, 3}) {
      char ours[64];
      char theirs[64];
      const auto mine =
          standins::ToChars(ours, ours + sizeof ours, value, std::chars_format::fixed, precision);
      const auto std_result =
          std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed, precision);
      EXPECT_EQ(std::string(ours, mine.ptr), std::string(theirs, std_result.ptr)) << value;
    }
  }
}

TEST(DecimalText, ReadingMatchesCharconv) {
  // Many of these end early or fail: 12abc reads 12 and stops after two characters, while a
  // leading plus or space is refused.
  const std::vector<std::string> texts = {"1.5",      "-3",
                                          ".25",      "5.",
                                          "0",        "-0.0",
                                          "2e1",      "2E-3",
                                          "1e",       "1e+",
                                          "+1",       " 1",
                                          "",         "-",
                                          ".",        "inf",
                                          "-INF",     "nan",
                                          "Infinity", "1e400",
                                          "0x1p3",    "12abc",
                                          "1.5.5",    "007",
                                          "1e-400",   "3.14159265358979323846"};
  // The format changes where reading stops: 2e1 is 20 in general, but in fixed it is 2 with e1
  // left over.
  for (const std::chars_format format : {std::chars_format::general, std::chars_format::fixed}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE("\"" + text + "\" format " + std::to_string(static_cast<int>(format)));
      double ours = 7.0;
      double theirs = 7.0;
      const char* end = text.data() + text.size();
      const auto mine = standins::FromChars(text.data(), end, ours, format);
      const auto std_result = std::from_chars(text.data(), end, theirs, format);
      EXPECT_EQ(mine.ec, std_result.ec);
      EXPECT_EQ(mine.ptr - text.data(), std_result.ptr - text.data());
      // Numbers are compared only after a successful read; for 1e400, out of range, the error and
      // the stopping point are what count.
      if (mine.ec == std::errc{}) {
        // NaN never equals itself, so it is matched by kind before the values are compared.
        EXPECT_EQ(std::isnan(ours), std::isnan(theirs));
        if (!std::isnan(ours)) {
          EXPECT_EQ(ours, theirs);
        }
      }
    }
  }
}

#endif

}  // namespace
}  // namespace engine
