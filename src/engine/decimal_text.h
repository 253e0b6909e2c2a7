// Floating-point numbers to text and back, as <charconv> writes and reads them. The browser's
// C++ library (libc++ 13) has no floating-point to_chars or from_chars; there the stand-ins
// below, made on snprintf and strtod, do the work. They are built everywhere, so the desktop's
// test holds them against <charconv> itself.
//
// Rules the stand-ins keep, as <charconv> does:
// - Shortest: the fewest significant digits that read back to the very value (the nearest such
//   text when there are several); fixed notation writes them without an exponent, general
//   notation as printf's %g would place them (an exponent below -4 or from 6 up).
// - Fixed with a precision: exactly that many decimals, correctly rounded.
// - Reading: an optional '-', digits with an optional point (at least one digit), an exponent
//   in general notation, or inf, infinity or nan in any case; no '+', no spaces, no hex. What
//   follows the number is left. Out of range is reported, the value left alone.
#pragma once

#include <charconv>

namespace engine {

namespace standins {
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format);
}  // namespace standins

// <charconv>'s own where the library has it (it says so with __cpp_lib_to_chars), the
// stand-ins elsewhere; the arguments are <charconv>'s.
template <class... Arguments>
std::to_chars_result ToChars(char* first, char* last, Arguments... arguments) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, arguments...);
#else
  return standins::ToChars(first, last, arguments...);
#endif
}

inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value, format);
#else
  return standins::FromChars(first, last, value, format);
#endif
}

}  // namespace engine
