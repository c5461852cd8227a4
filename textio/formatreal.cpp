#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/arithmetic/decimaldigits.h"
#include "textio/arithmetic/extendedparts.h"
#include "textio/decimalmark.h"
#include "textio/digitwriter.h"
#include "textio/numbers.h"

namespace padloom {

namespace {

constexpr std::uint64_t Ten15 = 1000000000000000ull;

// Writes a nonzero finite value; returns the end of the text.
char* WriteReal(char* out, Extended value) {
    if (value.Negative()) {
        *out++ = '-';
    }
    const Extended magnitude = value.Negative() ? -value : value;
    // Whole numbers below 10^15 are their own 15-digit rounding (a normal value
    // with exponent 0 or more is at least 2^63).
    const ExtendedParts parts = Unpack(magnitude);
    if (parts.exponent < 0 && parts.exponent > -64) {
        const int shift = -parts.exponent;
        const std::uint64_t whole = parts.significand >> shift;
        if (whole < Ten15 && (whole << shift) == parts.significand) {
            return WriteDecimalDigits(out, whole);
        }
    }

    const Rounded18 rounded = RoundTo18Digits(magnitude);
    // Fifteen digits by the sixteenth digit of the 18-digit rounding, halves up.
    std::uint64_t digits15 = rounded.digits / 1000;
    int exponent = rounded.exponent;
    if (rounded.digits % 1000 >= 500) {
        ++digits15;
        if (digits15 == Ten15) {
            digits15 = Ten15 / 10;
            ++exponent;
        }
    }
    char digits[15];
    WriteDecimalDigits(digits, digits15);
    int count = 15;
    while (digits[count - 1] == '0') {
        --count;
    }

    const char mark = DecimalMark();
    if (exponent > 15 || exponent < -3) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = mark;
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'E';
        int power = exponent - 1;
        if (power < 0) {
            *out++ = '-';
            power = -power;
        }
        return WriteDecimalDigits(out, static_cast<std::uint64_t>(power));
    }
    if (exponent <= 0) {
        *out++ = '0';
        *out++ = mark;
        out = std::fill_n(out, -exponent, '0');
        return std::copy(digits, digits + count, out);
    }
    if (count <= exponent) {
        out = std::copy(digits, digits + count, out);
        return std::fill_n(out, exponent - count, '0');
    }
    out = std::copy(digits, digits + exponent, out);
    *out++ = mark;
    return std::copy(digits + exponent, digits + count, out);
}

}  // namespace

char* FormatRealInto(char* out, Extended value) {
    if (value.IsZero()) {
        *out++ = '0';  // either sign
        return out;
    }
    if (!value.IsFinite()) {
        // Every overflow fails before a value is written; kept defined all the same.
        const std::string_view text = value.IsNaN() ? "NAN" : (value.Negative() ? "-INF" : "INF");
        return std::copy(text.begin(), text.end(), out);
    }
    return WriteReal(out, value);
}

char* FormatRealInto(char* out, double value) {
    // Layers, widths and sizes: one or two digits, either zero written "0".
    if (value >= 0 && value < 100) {
        const auto whole = static_cast<unsigned>(value);
        if (static_cast<double>(whole) == value) {
            if (whole < 10) {
                *out = static_cast<char>('0' + whole);
                return out + 1;
            }
            std::memcpy(out, &DigitPairs[2 * whole], 2);
            return out + 2;
        }
    }
    // Nearly every value written is a whole double below 10^15: its text is its
    // digits, written straight from the integer without the 18-digit rounding.
    const double magnitude = std::fabs(value);
    if (magnitude < static_cast<double>(Ten15)) {
        const auto whole = static_cast<std::int64_t>(magnitude);
        if (static_cast<double>(whole) == magnitude) {
            if (whole == 0) {
                *out++ = '0';  // either sign
                return out;
            }
            if (std::signbit(value)) {
                *out++ = '-';
            }
            return WriteDecimalDigits(out, static_cast<std::uint64_t>(whole));
        }
    }
    return FormatRealInto(out, Extended(value));
}

void AppendReal(std::string& out, Extended value) {
    char text[RealTextCapacity];
    out.append(text, FormatRealInto(text, value));
}

std::string FormatReal(Extended value) {
    std::string text;
    AppendReal(text, value);
    return text;
}

}  // namespace padloom
