#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "textio/arithmetic/decimaldigits.h"
#include "textio/arithmetic/extendedparts.h"
#include "textio/decimalmark.h"
#include "textio/digitwriter.h"
#include "textio/numbers.h"

namespace padloom {

namespace {

constexpr std::uint64_t Ten15 = 1000000000000000ull;

// A whole number below 10^15 is its own 15-digit rounding: its text is its
// plain digits, written without the 18-digit rounding. Nearly every value
// written is one. IsPlainWhole tells whether a magnitude is one and gives its
// value, in either format, so that a double needs no conversion for it.
bool IsPlainWhole(const Extended& magnitude, std::uint64_t& whole) {
    // A normal value with exponent 0 or more is at least 2^63.
    const ExtendedParts parts = Unpack(magnitude);
    if (parts.exponent < 0 && parts.exponent > -64) {
        const int shift = -parts.exponent;
        whole = parts.significand >> shift;
        return whole < Ten15 && (whole << shift) == parts.significand;
    }
    return false;
}

bool IsPlainWhole(double magnitude, std::uint64_t& whole) {
    if (magnitude < static_cast<double>(Ten15)) {
        // Through a signed whole: one instruction on x86-64.
        whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
        return static_cast<double>(whole) == magnitude;
    }
    return false;
}

// Writes a nonzero finite value; returns the end of the text.
char* WriteReal(char* out, Extended value) {
    if (value.Negative()) {
        *out++ = '-';
    }
    const Extended magnitude = value.Negative() ? -value : value;
    if (std::uint64_t whole; IsPlainWhole(magnitude, whole)) {
        return WriteDecimalDigits(out, whole);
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
    if (std::uint64_t whole; IsPlainWhole(std::fabs(value), whole)) {
        if (whole != 0 && std::signbit(value)) {
            *out++ = '-';  // either zero is written "0"
        }
        return WriteDecimalDigits(out, whole);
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
