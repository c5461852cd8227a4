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

// The common whole-number field: an optional "-" and one to nine plain digits,
// which cannot leave the range; false for every other text, which then takes
// ParseInteger's full rules. The first step of ParseInteger.
//   "2540" -> 2540   "-7" -> -7   "007" -> 7   "+7", " 7", "$7", "1234567890", "-", "" -> false
bool ReadShortDecimal(std::string_view text, Integer& value);
// The same, byte by byte: what ReadShortDecimal is checked and measured against.
bool ReadShortDecimalPlain(std::string_view text, Integer& value);

// Text to extended real, correctly rounded. Blanks around, one optional sign, a
// mantissa with DecimalMark(), an optional exponent whose digits stop at 500 or
// more. A NUL ends the text. Raises EConvertError
// "'<text>' is not a valid floating point value"; also for a value beyond the
// extended range. Below it the value underflows to zero or a subnormal.
//   "12.5" -> 12.5  "-.5" -> -0.5  "." -> 0  "1e" -> 1  "1e500" -> 10^500
//   "1e4999", "1e5000", "1.2.3", "INF", "0x10", "" -> failure
Extended ParseReal(std::string_view text);

// The common real field: an optional "-", then one to 19 digits with or
// without the decimal mark among them, and nothing else, read in one pass; false
// for every other text. The first step of ParseReal.
//   "61074.59" -> 61074.59   "-.5" -> -0.5   "5." -> 5   "+1", " 1", "1e3", ".", "" -> false
bool ReadShortReal(std::string_view text, Extended& value);
// ParseReal without that first step: the grammar, then the value.
Extended ParseRealInFull(std::string_view text);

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
