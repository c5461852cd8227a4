#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "textio/classiclocale.h"
#include "textio/decimalmark.h"
#include "textio/numbers.h"

namespace padloom {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t Ten15 = 1000000000000000ull;
constexpr std::uint64_t Ten17 = 100000000000000000ull;
constexpr std::uint64_t Ten18 = 1000000000000000000ull;

template <std::size_t N>
constexpr std::array<Wide, N> WidePowersOf(Wide base) {
    std::array<Wide, N> powers{};
    Wide power = 1;
    for (Wide& p : powers) {
        p = power;
        power *= base;
    }
    return powers;
}

constexpr auto WidePowersOfTen = WidePowersOf<39>(10);
constexpr auto WidePowersOfFive = WidePowersOf<56>(5);

// A magnitude rounded to 18 significant digits: digits x 10^(exponent - 18),
// 10^17 <= digits < 10^18, so that 10^(exponent-1) <= the magnitude < 10^exponent.
struct Rounded18 {
    std::uint64_t digits;
    int exponent;
};

// Exact when the magnitude's decimal expansion fits in 128 bits (whole numbers
// below 2^128, halves, quarters...): returns false for every other value.
bool RoundInWideIntegers(Extended magnitude, Rounded18& rounded) {
    // The x87 format: 64-bit significand with its leading bit, then sign and
    // 15-bit biased exponent.
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &magnitude, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&magnitude) + 8,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    int binaryExponent = (biased == 0 ? 1 : biased) - 16383 - 63;
    const int zeros = __builtin_ctzll(significand);
    significand >>= zeros;
    binaryExponent += zeros;

    Wide expansion;  // magnitude = expansion / 10^fractionDigits, exactly
    int fractionDigits = 0;
    if (binaryExponent >= 0) {
        const int bits = 64 - __builtin_clzll(significand);
        if (bits + binaryExponent > 128) {
            return false;
        }
        expansion = static_cast<Wide>(significand) << binaryExponent;
    } else {
        fractionDigits = -binaryExponent;
        if (fractionDigits >= static_cast<int>(WidePowersOfFive.size()) ||
            __builtin_mul_overflow(static_cast<Wide>(significand), WidePowersOfFive[fractionDigits],
                                   &expansion)) {
            return false;
        }
    }

    int digitCount = 1;
    while (digitCount < static_cast<int>(WidePowersOfTen.size()) &&
           expansion >= WidePowersOfTen[digitCount]) {
        ++digitCount;
    }
    rounded.exponent = digitCount - fractionDigits;
    if (digitCount <= 18) {
        rounded.digits = static_cast<std::uint64_t>(expansion) *
                         static_cast<std::uint64_t>(WidePowersOfTen[18 - digitCount]);
        return true;
    }
    const Wide unit = WidePowersOfTen[digitCount - 18];
    auto digits = static_cast<std::uint64_t>(expansion / unit);
    const Wide rest = expansion % unit;
    const Wide half = unit / 2;
    if (rest > half || (rest == half && (digits & 1) != 0)) {
        ++digits;
    }
    if (digits == Ten18) {
        digits = Ten17;
        ++rounded.exponent;
    }
    rounded.digits = digits;
    return true;
}

// Any other finite magnitude, through the C library's exact conversion, which
// rounds to nearest with ties to even under the established arithmetic.
Rounded18 RoundThroughLibrary(Extended magnitude) {
    char text[64];
    ClassicRealToText(magnitude, text, sizeof text);
    // d.ddddddddddddddddde[+-]x...
    Rounded18 rounded{static_cast<std::uint64_t>(text[0] - '0'), 0};
    for (int i = 2; i < 19; ++i) {
        rounded.digits = rounded.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    const bool negative = text[20] == '-';
    int exponent = 0;
    for (const char* c = text + 21; *c != '\0'; ++c) {
        exponent = exponent * 10 + (*c - '0');
    }
    rounded.exponent = (negative ? -exponent : exponent) + 1;
    return rounded;
}

// "00" to "99": two digits per division by 100 instead of one per division by 10.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* WriteDigits(char* out, std::uint64_t value) {
    // Count the digits first and fill them in from the back, straight into out.
    int count = 1;
    for (std::uint64_t rest = value; rest >= 10; rest /= 10) {
        ++count;
    }
    char* const end = out + count;
    char* first = end;
    while (value >= 100) {
        first -= 2;
        std::memcpy(first, &DigitPairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(first - 2, &DigitPairs[2 * value], 2);
    } else {
        first[-1] = static_cast<char>('0' + value);
    }
    return end;
}

// Writes a nonzero finite value; returns the end of the text.
char* WriteReal(char* out, Extended value) {
    Extended magnitude = value;
    if (std::signbit(value)) {
        *out++ = '-';
        magnitude = -value;
    }
    // Whole numbers below 10^15 are their own 15-digit rounding. The test runs
    // on the double, exact whenever it equals the value: an SSE conversion to a
    // whole needs no switch of the x87 rounding mode.
    const double near = static_cast<double>(magnitude);
    if (near < static_cast<double>(Ten15) && static_cast<Extended>(near) == magnitude) {
        const auto whole = static_cast<std::int64_t>(near);
        if (static_cast<double>(whole) == near) {
            return WriteDigits(out, static_cast<std::uint64_t>(whole));
        }
    }

    Rounded18 rounded;
    if (!RoundInWideIntegers(magnitude, rounded)) {
        rounded = RoundThroughLibrary(magnitude);
    }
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
    WriteDigits(digits, digits15);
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
        return WriteDigits(out, static_cast<std::uint64_t>(power));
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
    if (value == 0) {
        *out++ = '0';  // either sign
        return out;
    }
    if (!std::isfinite(value)) {
        // Every overflow fails before a value is written; kept defined all the same.
        const std::string_view text = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
        return std::copy(text.begin(), text.end(), out);
    }
    return WriteReal(out, value);
}

char* FormatRealInto(char* out, double value) {
    // Nearly every value written is a whole double below 10^15: its text is its
    // digits, found without a trip through the x87 unit.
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
            return WriteDigits(out, static_cast<std::uint64_t>(whole));
        }
    }
    return FormatRealInto(out, static_cast<Extended>(value));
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
