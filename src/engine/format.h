// Composite formatting for every text the player sees: win labels, balances, the bonus countdown.
//
// Patterns use numbered placeholders: "{0}" prints an argument plainly, "{0:N0}" groups the
// digits of a number in thousands ("12,500"), "{0:00}" pads a number with zeros to at least as
// many digits as there are zeros ("07"). Fractional values are rounded half away from zero before
// grouping or padding. "{{" and "}}" are literal braces. Anything the formatter does not
// understand (a bad placeholder, a missing argument, a style a string cannot take) is copied to
// the output as written: a wrong label is a visible bug to fix, never a crash.
//
// String arguments are held by view, so they must outlive the call; the initializer list at the
// call site always does.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FormatArg {
 public:
  enum class Kind { kInt, kDouble, kFloat, kText };

  template <std::integral T>
  FormatArg(T value) : kind_(Kind::kInt), int_(static_cast<int64_t>(value)) {}     // NOLINT
  FormatArg(double value) : kind_(Kind::kDouble), double_(value) {}                // NOLINT
  FormatArg(float value) : kind_(Kind::kFloat), double_(value) {}                  // NOLINT
  FormatArg(std::string_view value) : kind_(Kind::kText), text_(value) {}          // NOLINT
  FormatArg(const char* value) : kind_(Kind::kText), text_(value ? value : "") {}  // NOLINT
  FormatArg(const std::string& value) : kind_(Kind::kText), text_(value) {}        // NOLINT

  Kind GetKind() const { return kind_; }
  int64_t Int() const { return int_; }
  double Double() const { return double_; }
  std::string_view Text() const { return text_; }

 private:
  Kind kind_;
  int64_t int_ = 0;
  double double_ = 0.0;
  std::string_view text_;
};

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

// Replaces the contents of `out`, keeping its capacity, so a label rebuilt every frame settles
// into never allocating.
void FormatTo(std::string& out, std::string_view pattern, std::initializer_list<FormatArg> args);

// Strict decimal: an optional '-', then ASCII digits only, within int64. No '+', no spaces, no
// exponent; anything else is nullopt.
std::optional<int64_t> ParseInt64(std::string_view text);

}  // namespace engine
