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

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);

namespace standins {
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format);
}  // namespace standins

}  // namespace engine
