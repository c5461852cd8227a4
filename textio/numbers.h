#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/arithmetic/extended.h"
#include "textio/digitwriter.h"

namespace padloom {

// Text to 32-bit integer. Leading blanks (spaces only), one optional sign, then
// decimal digits, or hex after "$", "x", "X", "0x", "0X" (up to 8 significant
// hex digits, the bit pattern read as two's complement). Nothing may follow.
// A NUL ends the text. Raises EConvertError "'<text>' is not a valid integer value".
//   "1234" -> 1234   "  42" -> 42   "007" -> 7   "$FFFFFFFF" -> -1   "-$10" -> -16
//   "42 ", "2147483648", "12.5", "", "-", "0x" -> failure
inline Integer ParseInteger(std::string_view text);

// The common whole-number field: an optional "-" and one to eight plain
// digits; false for every other text, which then takes ParseIntegerInFull.
// The first step of ParseInteger, inline where numbers are read.
//   "2540" -> 2540   "-7" -> -7   "007" -> 7   "+7", " 7", "$7", "123456789", "-", "" -> false
inline bool ReadShortDecimal(std::string_view text, Integer& value);
// The same, byte by byte, up to nine digits: what ReadShortDecimal is checked
// and measured against.
bool ReadShortDecimalPlain(std::string_view text, Integer& value);
// ParseInteger without that first step.
Integer ParseIntegerInFull(std::string_view text);

// Four to eight digits as one 64-bit word, checked and combined in a few
// steps of plain arithmetic, without a loop. The word holds the bytes in text order
// from its lowest byte up (little-endian targets; others take the byte loop).
inline bool ReadShortDecimal(std::string_view text, Integer& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return ReadShortDecimalPlain(text, value);
    }
    const bool minus = !text.empty() && text[0] == '-';
    const char* const digits = text.data() + (minus ? 1 : 0);
    const std::size_t count = text.size() - (minus ? 1 : 0);
    if (count - 1 >= 8) {
        return false;  // nine digits or more, or none
    }
    // A layer or a width: a few digits, one at a time.
    if (count <= 3) {
        std::uint32_t magnitude = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const auto digit =
                static_cast<std::uint32_t>(static_cast<unsigned char>(digits[i])) - '0';
            if (digit > 9) {
                return false;
            }
            magnitude = magnitude * 10 + digit;
        }
        value = minus ? -static_cast<Integer>(magnitude) : static_cast<Integer>(magnitude);
        return true;
    }
    // The bytes of the digits, read without going past them: two overlapping
    // four-byte loads, put together with the last digit in the top byte and
    // zero bytes in front of the first.
    const auto unused = static_cast<unsigned>(64 - 8 * count);
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, digits, 4);
    std::memcpy(&last, digits + count - 4, 4);
    const std::uint64_t word =
        std::uint64_t{last} << 32 | static_cast<std::uint32_t>(std::uint64_t{first} << unused);
    // The digit values, each byte from 0 to 9 only if the text was a digit: a
    // byte below '0' borrows and sets its high bit, one above '9' sets it
    // once 0x76 is added. A carry or borrow only leaves a byte that failed;
    // the zero bytes in front stay zero and pass.
    std::uint64_t v = word - (0x3030303030303030u << unused);
    if (((v + 0x7676767676767676u) | v) & 0x8080808080808080u) {
        return false;
    }
    // Eight digits with the leading zeros; neighbouring digits to pairs,
    // pairs to fours, fours to the eight.
    v = v * 10 + (v >> 8);
    constexpr std::uint64_t Pairs = 0x000000FF000000FFu;
    v = ((v & Pairs) * (100 + (std::uint64_t{1000000} << 32)) +
         ((v >> 16) & Pairs) * (1 + (std::uint64_t{10000} << 32))) >>
        32;
    const auto magnitude = static_cast<std::uint32_t>(v);
    value = minus ? -static_cast<Integer>(magnitude) : static_cast<Integer>(magnitude);
    return true;
}

inline Integer ParseInteger(std::string_view text) {
    Integer value;
    if (ReadShortDecimal(text, value)) {
        return value;
    }
    return ParseIntegerInFull(text);
}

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
inline char* FormatIntegerInto(char* out, Integer value) {
    // The magnitude in unsigned arithmetic, so -2147483648 has one too.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
    }
    return WriteDecimalDigits(out, magnitude);
}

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
