/*
 * Turns a pattern and its arguments into text in one left-to-right pass. AppendFormatted copies
 * the plain stretches and hands each brace to AppendBrace, which settles whether it is literal or
 * opens a placeholder and says where to resume. A placeholder's body is parsed first, then its
 * argument is written plainly, grouped or padded. Failure comes back as nullopt or false before
 * anything is appended, so the placeholder can be copied as written. ParseInt64 stands apart and
 * reads a whole string as an integer.
 */
#include "engine/format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "engine/decimal_text.h"

namespace engine {
namespace {

enum class Style { kPlain, kGrouped, kPadded };

struct Placeholder {
  size_t index = 0;
  Style style = Style::kPlain;
  size_t width = 0;  // minimum digit count for kPadded
};

// Room for every digit of the largest finite double, which "{0:N0}" may be asked to print.
constexpr size_t kNumberBufferSize = 330;

// The digits view the caller's character buffer, so that buffer must outlive this value.
struct SignedDigits {
  bool negative = false;
  std::string_view digits;
};

bool IsAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Splits at the first colon: "0:00" gives index 0, kPadded and width 2, while "0:" is refused
// because a colon must be followed by a style.
std::optional<Placeholder> ParsePlaceholder(std::string_view body) {
  const size_t colon = body.find(':');
  const std::string_view index_text = body.substr(0, colon);
  if (!IsAllDigits(index_text)) return std::nullopt;
  Placeholder placeholder;
  const char* end = index_text.data() + index_text.size();
  const auto [ptr, error] = std::from_chars(index_text.data(), end, placeholder.index);
  if (error != std::errc{} || ptr != end) return std::nullopt;
  if (colon == std::string_view::npos) return placeholder;

  const std::string_view style = body.substr(colon + 1);
  if (style == "N0") {
    placeholder.style = Style::kGrouped;
  } else if (!style.empty() && style.find_first_not_of('0') == std::string_view::npos) {
    placeholder.style = Style::kPadded;
    placeholder.width = style.size();
  } else {
    return std::nullopt;
  }
  return placeholder;
}

// Needs at least one character in the range, since it reads *first before anything else.
SignedDigits Split(char* first, char* last) {
  SignedDigits result;
  result.negative = *first == '-';
  if (result.negative) ++first;
  result.digits = std::string_view(first, static_cast<size_t>(last - first));
  return result;
}

// Whole-number digits of a numeric argument; doubles round half away from zero first. Strings,
// NaN and infinities have no digits to group or pad.
std::optional<SignedDigits> WholeDigits(const FormatArg& arg, char* buffer) {
  char* const end = buffer + kNumberBufferSize;
  if (arg.GetKind() == FormatArg::Kind::kInt) {
    return Split(buffer, std::to_chars(buffer, end, arg.Int()).ptr);
  }
  if (arg.GetKind() == FormatArg::Kind::kText) return std::nullopt;
  double rounded = std::round(arg.Double());
  if (!std::isfinite(rounded)) return std::nullopt;
  if (rounded == 0.0) rounded = 0.0;  // -0.4 rounds to -0.0, which must not print a sign
  return Split(buffer, ToChars(buffer, end, rounded, std::chars_format::fixed, 0).ptr);
}

void AppendGrouped(std::string& out, SignedDigits number) {
  if (number.negative) out += '-';
  const std::string_view digits = number.digits;
  // The first group takes the leftover digits so that the rest divide into threes: the 5 digits of
  // 12500 give 2, then "12" and ",500". A multiple of three starts with a full group, or 123456
  // would open with a comma.
  size_t group = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits.substr(0, group));
  for (size_t at = group; at < digits.size(); at += 3) {
    out += ',';
    out.append(digits.substr(at, 3));
  }
}

// The sign does not count towards the width: -7 at width 2 becomes "-07".
void AppendPadded(std::string& out, SignedDigits number, size_t width) {
  if (number.negative) out += '-';
  // Without the comparison the unsigned subtraction would wrap round for a number longer than the
  // width.
  if (number.digits.size() < width) out.append(width - number.digits.size(), '0');
  out.append(number.digits);
}

// Plain notation for everyday magnitudes, as a player would write them; exponents only where
// plain digits would run on. Either way the text is the shortest that reads back to the value.
std::chars_format ShortestNotation(double value) {
  const double magnitude = std::fabs(value);
  // Zero is tested by itself because it falls below the 1e-5 limit and would otherwise take the
  // general form.
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15);
  return plain ? std::chars_format::fixed : std::chars_format::general;
}

void AppendPlain(std::string& out, const FormatArg& arg) {
  char buffer[kNumberBufferSize];
  char* const end = buffer + kNumberBufferSize;
  char* last = buffer;
  switch (arg.GetKind()) {
    case FormatArg::Kind::kText:
      out.append(arg.Text());
      return;
    case FormatArg::Kind::kInt:
      last = std::to_chars(buffer, end, arg.Int()).ptr;
      break;
    case FormatArg::Kind::kFloat: {
      // Narrowing back loses nothing, as the value came from a float, and the shortest text is
      // then sought among floats: 0.1f prints as 0.1, without the extra digits its double holds.
      const auto value = static_cast<float>(arg.Double());
      last = ToChars(buffer, end, value, ShortestNotation(value)).ptr;
      break;
    }
    case FormatArg::Kind::kDouble:
      last = ToChars(buffer, end, arg.Double(), ShortestNotation(arg.Double())).ptr;
      break;
  }
  out.append(buffer, static_cast<size_t>(last - buffer));
}

// Appends the placeholder's text, or nothing at all and false when it cannot be honoured.
bool AppendPlaceholder(std::string& out, std::string_view body,
                       std::initializer_list<FormatArg> args) {
  const std::optional<Placeholder> placeholder = ParsePlaceholder(body);
  if (!placeholder || placeholder->index >= args.size()) return false;
  const FormatArg& arg = args.begin()[placeholder->index];
  if (placeholder->style == Style::kPlain) {
    AppendPlain(out, arg);
    return true;
  }
  char buffer[kNumberBufferSize];
  const std::optional<SignedDigits> number = WholeDigits(arg, buffer);
  if (!number) return false;
  if (placeholder->style == Style::kGrouped) {
    AppendGrouped(out, *number);
  } else {
    AppendPadded(out, *number, placeholder->width);
  }
  return true;
}

// Handles the brace at `at` and returns where plain text resumes.
size_t AppendBrace(std::string& out, std::string_view pattern, size_t at,
                   std::initializer_list<FormatArg> args) {
  const char brace = pattern[at];
  // A doubled brace is tested first, so "{{0}}" yields "{0}" and is not taken for a placeholder.
  if (at + 1 < pattern.size() && pattern[at + 1] == brace) {
    out += brace;
    return at + 2;
  }
  if (brace == '}') {
    out += brace;
    return at + 1;
  }
  const size_t close = pattern.find_first_of("{}", at + 1);
  // Another opening brace before any closing one makes this one literal. Resuming just after it
  // gives the later one its own chance: in "{a{0}" only "{0}" is replaced.
  if (close == std::string_view::npos || pattern[close] == '{') {
    out += brace;
    return at + 1;
  }
  const std::string_view whole = pattern.substr(at, close - at + 1);
  if (!AppendPlaceholder(out, whole.substr(1, whole.size() - 2), args)) out.append(whole);
  return close + 1;
}

void AppendFormatted(std::string& out, std::string_view pattern,
                     std::initializer_list<FormatArg> args) {
  size_t pos = 0;
  while (pos < pattern.size()) {
    const size_t brace = pattern.find_first_of("{}", pos);
    if (brace == std::string_view::npos) {
      out.append(pattern.substr(pos));
      return;
    }
    out.append(pattern.substr(pos, brace - pos));
    // The returned position is past the brace, so the loop advances each time, and inserted text
    // is not scanned for braces.
    pos = AppendBrace(out, pattern, brace, args);
  }
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  AppendFormatted(out, pattern, args);
  return out;
}

// `out` is cleared before the pattern and arguments are read, so neither may view its contents.
void FormatTo(std::string& out, std::string_view pattern, std::initializer_list<FormatArg> args) {
  out.clear();
  AppendFormatted(out, pattern, args);
}

std::optional<int64_t> ParseInt64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars already refuses '+', whitespace and a bare '-', and reports overflow.
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // Stopping short of the end counts as failure, so "12x" is refused rather than read as 12.
  if (error != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

}  // namespace engine
