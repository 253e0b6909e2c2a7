/*
 * Turns floating-point numbers into text and back with the C library's printf and strtod families.
 * Writing for the shortest form searches for the fewest digits that survive a round trip, splits
 * them into a digit string and a decimal exponent, and lays those out in fixed or scientific form.
 * Reading first measures how much of the input is a number and then converts just that stretch.
 * The functions share no state of their own, and finished text reaches the caller's buffer through
 * one bounds-checked copy.
 */
#include "engine/decimal_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

namespace standins {
namespace {

// All or nothing: text that does not fit leaves the buffer untouched and returns last with
// value_too_large. No terminating zero is written, so the returned pointer is the only mark of the
// end.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// The significant digits and the decimal exponent of the shortest text that reads back to the
// value, which is positive and finite; `digits_most` is 17 for a double, 9 for a float.
template <class Number>
void Shortest(Number value, int digits_most, std::string& digits, int& exponent) {
  char text[48];
  // Tries one digit more each time: 0.25 gives "2e-01", which reads back as 0.2, then "2.5e-01",
  // which matches. The last count is accepted without a match, so the loop always leaves a text to
  // split.
  for (int count = 1; count <= digits_most; ++count) {
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    // Reads back in the value's own type. Compared as a double, 0.1f would not match "1e-01" and
    // would come out with needless digits.
    const Number back = sizeof(Number) == sizeof(float)
                            ? static_cast<Number>(std::strtof(text, nullptr))
                            : static_cast<Number>(std::strtod(text, nullptr));
    if (back == value || count == digits_most) break;
  }
  const char* e = std::strchr(text, 'e');
  // Drops the point and keeps the digits before the 'e': "2.5e-01" becomes digits "25" and
  // exponent -1.
  digits.clear();
  for (const char* c = text; c != e; ++c) {
    if (*c != '.') digits.push_back(*c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  exponent = std::atoi(e + 1);
}

// The exponent belongs to the first digit. Digits "25" give "0.0025" for exponent -3, "2500" for 3
// and "2.5" for 0.
std::string Fixed(const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 >= count) {
    return digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  }
  const auto whole = static_cast<std::size_t>(exponent + 1);
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text.append(".").append(digits, 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + tail;
}

template <class Number>
std::to_chars_result ShortestText(char* first, char* last, Number value, std::chars_format format,
                                  int digits_most) {
  // The sign bit also catches negative zero, which a comparison with 0 would miss; it is written
  // "-0".
  const bool negative = std::signbit(value);
  std::string text = negative ? "-" : "";
  if (std::isnan(value)) return Put(first, last, text + "nan");
  if (std::isinf(value)) return Put(first, last, text + "inf");
  // Zero must leave here, since the digit search expects a positive value.
  if (value == 0) {
    return Put(first, last, text + (format == std::chars_format::scientific ? "0e+00" : "0"));
  }
  std::string digits;
  int exponent = 0;
  Shortest(std::fabs(value), digits_most, digits, exponent);
  const bool scientific =
      format == std::chars_format::scientific ||
      (format == std::chars_format::general && (exponent < -4 || exponent >= 6));
  if (scientific) return Put(first, last, text + Scientific(digits, exponent));
  // A whole number written without its last digits would need zeros in their place: its own
  // digits are as short and exact, and <charconv> writes those.
  if (exponent + 1 >= static_cast<int>(digits.size()) && std::floor(value) == value) {
    // The largest double has 309 digits before the point, so this holds any finite value.
    char whole[320];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    return Put(first, last, text + whole);
  }
  return Put(first, last, text + Fixed(digits, exponent));
}

// How many characters of [first, last) form a number, as the rules in the header say; 0 for none.
std::size_t NumberLength(const char* first, const char* last, std::chars_format format) {
  // Past the end this yields '\0', which matches no digit, sign or letter, so the scans below stop
  // there without reading beyond last.
  const auto at = [&](std::size_t i) { return first + i < last ? first[i] : '\0'; };
  std::size_t i = at(0) == '-' ? 1 : 0;
  const auto word = [&](const char* name) {
    const std::size_t size = std::strlen(name);
    for (std::size_t k = 0; k < size; ++k) {
      if (std::tolower(static_cast<unsigned char>(at(i + k))) != name[k]) return false;
    }
    return true;
  };
  // The longer word goes first, or "infinity" would end after three letters.
  if (word("infinity")) return i + 8;
  if (word("inf")) return i + 3;
  if (word("nan")) return i + 3;
  std::size_t digit_count = 0;
  for (; std::isdigit(static_cast<unsigned char>(at(i))) != 0; ++i) ++digit_count;
  if (at(i) == '.') {
    ++i;
    for (; std::isdigit(static_cast<unsigned char>(at(i))) != 0; ++i) ++digit_count;
  }
  if (digit_count == 0) return 0;
  // The exponent counts only if a digit follows: "1e5" has length 3, but "1e+" has length 1 and
  // leaves "e+" unread.
  if (format != std::chars_format::fixed && (at(i) == 'e' || at(i) == 'E')) {
    std::size_t j = i + 1;
    if (at(j) == '+' || at(j) == '-') ++j;
    if (std::isdigit(static_cast<unsigned char>(at(j))) != 0) {
      while (std::isdigit(static_cast<unsigned char>(at(j))) != 0) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
  return ShortestText(first, last, value, format, 17);
}

std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
  return ShortestText(first, last, value, format, 9);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
  char text[400];
  const char* pattern = format == std::chars_format::scientific ? "%.*e" : "%.*f";
  if (format == std::chars_format::general) pattern = "%.*g";
  std::snprintf(text, sizeof text, pattern, precision, value);
  return Put(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
  const std::size_t length = NumberLength(first, last, format);
  if (length == 0) return {first, std::errc::invalid_argument};
  // strtod needs a terminated string, and the cut also limits what it sees: of "0x10" only "0" is
  // copied, so it cannot read hex.
  const std::string text(first, length);
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {first + length, std::errc::result_out_of_range};
  value = read;
  return {first + length, std::errc{}};
}

}  // namespace standins
}  // namespace engine
