#pragma once

#include <string>
#include <string_view>

#include "textio/arithmetic/extended.h"

namespace padloom {

// Text to 32-bit integer. Leading blanks (spaces only), one optional sign, then
// decimal digits, or hex after "$", "x", "X", "0x", "0X" (up to 8 significant
// hex digits, the bit pattern read as two's complement). Nothing may follow.
// A NUL ends the text. Raises EConvertError "'<text>' is not a valid integer value".
//   "1234" -> 1234   "  42" -> 42   "007" -> 7   "$FFFFFFFF" -> -1   "-$10" -> -16
//   "42 ", "2147483648", "12.5", "", "-", "0x" -> failure
Integer ParseInteger(std::string_view text);

// Text to extended real, correctly rounded. Blanks around, one optional sign, a
// mantissa with DecimalMark(), an optional exponent whose digits stop at 500 or
// more. A NUL ends the text. Raises EConvertError
// "'<text>' is not a valid floating point value"; also for a value beyond the
// extended range. Below it the value underflows to zero or a subnormal.
//   "12.5" -> 12.5  "-.5" -> -0.5  "." -> 0  "1e" -> 1  "1e500" -> 10^500
//   "1e4999", "1e5000", "1.2.3", "INF", "0x10", "" -> failure
Extended ParseReal(std::string_view text);

// Decimal digits, "-" for negatives, no blanks: -2147483648 -> "-2147483648".
std::string FormatInteger(Integer value);
void AppendInteger(std::string& out, Integer value);
// The same text into a caller's buffer of at least IntegerTextCapacity bytes;
// gives the end of the text. For the hot path: no string, no allocation.
inline constexpr std::size_t IntegerTextCapacity = 11;
char* FormatIntegerInto(char* out, Integer value);

// General form with 15 significant digits, DecimalMark() as the separator:
//   1234 -> "1234"   0, -0 -> "0"   12.5 -> "12.5"   0.1+0.2 -> "0.3"
//   1e15 -> "1E15"   0.0001 -> "0.0001"   0.00001 -> "1E-5"   -2.5e20 -> "-2.5E20"
std::string FormatReal(Extended value);
void AppendReal(std::string& out, Extended value);
// The same text into a caller's buffer of at least RealTextCapacity bytes;
// gives the end of the text. For the hot path: no string, no allocation.
inline constexpr std::size_t RealTextCapacity = 48;
char* FormatRealInto(char* out, Extended value);
// The same for a double; a whole one below 10^15 skips the extended arithmetic.
char* FormatRealInto(char* out, double value);

}  // namespace padloom
