#include "textio/arithmetic/decimaldigits.h"

#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>

#include "textio/arithmetic/bignumber.h"
#include "textio/arithmetic/extendedparts.h"

namespace padloom {

namespace {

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

// digits rounded to 18 of them, halves to even, by what is left of it below
// unit: rest (and sticky for more below that) against half a unit.
void RoundUpByRest(std::uint64_t& digits, Wide rest, Wide unit, bool sticky) {
    const Wide half = unit / 2;
    if (rest > half || (rest == half && (sticky || (digits & 1) != 0))) {
        ++digits;
    }
}

Rounded18 Normalise(std::uint64_t digits, int exponent) {
    if (digits == Ten18) {
        return {Ten17, exponent + 1};
    }
    return {digits, exponent};
}

// Exact when the magnitude's decimal expansion fits in 128 bits (whole numbers
// below 2^128, halves, quarters...): returns false for every other value.
bool RoundInWideIntegers(const ExtendedParts& parts, Rounded18& rounded) {
    std::uint64_t significand = parts.significand;
    int binaryExponent = parts.exponent;
    const int zeros = std::countr_zero(significand);
    significand >>= zeros;
    binaryExponent += zeros;

    Wide expansion;  // magnitude = expansion / 10^fractionDigits, exactly
    int fractionDigits = 0;
    if (binaryExponent >= 0) {
        if (BitLength(significand) + binaryExponent > 128) {
            return false;
        }
        expansion = Wide{significand} << binaryExponent;
    } else {
        fractionDigits = -binaryExponent;
        if (fractionDigits >= static_cast<int>(WidePowersOfFive.size()) ||
            __builtin_mul_overflow(Wide{significand}, WidePowersOfFive[fractionDigits],
                                   &expansion)) {
            return false;
        }
    }

    int digitCount = 1;
    while (digitCount < static_cast<int>(WidePowersOfTen.size()) &&
           expansion >= WidePowersOfTen[digitCount]) {
        ++digitCount;
    }
    const int exponent = digitCount - fractionDigits;
    if (digitCount <= 18) {
        rounded = {static_cast<std::uint64_t>(expansion) *
                       static_cast<std::uint64_t>(WidePowersOfTen[18 - digitCount]),
                   exponent};
        return true;
    }
    const Wide unit = WidePowersOfTen[digitCount - 18];
    auto digits = static_cast<std::uint64_t>(expansion / unit);
    RoundUpByRest(digits, expansion % unit, unit, false);
    rounded = Normalise(digits, exponent);
    return true;
}

// Magnitudes from 10^-10 to 10^18, whose 18 digits come from one product:
// magnitude x 10^(18 - count) = significand x 5^(18 - count) x 2^(exponent + 18 - count),
// a 128-bit integer shifted right, the bits shifted out deciding the rounding.
bool RoundInOneProduct(const ExtendedParts& parts, Rounded18& rounded) {
    // magnitude < 2^top; a first guess of its digit count, corrected below.
    const int top = BitLength(parts.significand) + parts.exponent;
    const int scaled = (top - 1) * 30103;
    int count = (scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000)) + 1;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int power = 18 - count;
        if (power < 0 || power >= static_cast<int>(WidePowersOfFive.size()) || power > 27) {
            return false;
        }
        const Wide product = Wide{parts.significand} * WidePowersOfFive[power];
        const int shift = -(parts.exponent + power);
        if (shift <= 0 || shift >= 128) {
            return false;  // a whole number, or far too small: not this path's case
        }
        const Wide whole = product >> shift;
        if (whole >= Ten18) {
            ++count;
            continue;
        }
        if (whole < Ten17) {
            --count;
            continue;
        }
        auto digits = static_cast<std::uint64_t>(whole);
        const Wide unit = Wide{1} << shift;
        RoundUpByRest(digits, product & (unit - 1), unit, false);
        rounded = Normalise(digits, count);
        return true;
    }
    return false;
}

// Any other magnitude m = significand x 2^exponent, for a guess X of its decimal
// exponent: N = m x 10^(18 - X) = significand x 5^(18 - X) x 2^(exponent + 18 - X),
// with the powers of five and two on whichever side of a fraction keeps them
// whole. Twice the quotient carries the rounding bit, the remainder whether more
// follows; a quotient out of 18 digits corrects the guess. The powers of five stay
// near 5^4950, however far out the magnitude is.
Rounded18 RoundInBigIntegers(const ExtendedParts& parts) {
    const int top = BitLength(parts.significand) + parts.exponent;
    const int scaled = (top - 1) * 30103;
    int count = (scaled >= 0 ? scaled / 100000 : -((-scaled + 99999) / 100000)) + 1;
    for (;;) {
        const int power = 18 - count;
        BigNumber numerator(parts.significand);
        BigNumber denominator(1);
        if (power >= 0) {
            numerator = numerator * FivePower(power);
        } else {
            denominator = FivePower(-power);
        }
        // One more bit for the rounding.
        const int shift = parts.exponent + power + 1;
        Wide twice;
        bool remainder;
        if (shift >= 0) {
            numerator.ShiftLeft(shift);
            twice = BigNumber::Divide(numerator, denominator, remainder);
        } else if (power >= 0) {
            // Only a power of two below: the quotient is a slice of the bits.
            twice = numerator.BitsFrom(-shift);
            remainder = numerator.AnyBitBelow(-shift);
            if (numerator.BitLength() + shift > 128) {
                twice = ~Wide{0};  // too large: the guess goes up
            }
        } else {
            denominator.ShiftLeft(-shift);
            twice = BigNumber::Divide(numerator, denominator, remainder);
        }
        if (twice >= Wide{2} * Ten18) {
            ++count;
            continue;
        }
        if (twice < Wide{2} * Ten17) {
            --count;
            continue;
        }
        auto digits = static_cast<std::uint64_t>(twice >> 1);
        if ((twice & 1) != 0 && (remainder || (digits & 1) != 0)) {
            ++digits;
        }
        return Normalise(digits, count);
    }
}

}  // namespace

Rounded18 RoundTo18Digits(Extended magnitude) {
    if (magnitude.IsZero() || magnitude.Negative() || !magnitude.IsFinite()) {
        throw std::invalid_argument("18 digits are found only for a positive finite value");
    }
    const ExtendedParts parts = Unpack(magnitude);
    Rounded18 rounded;
    if (RoundInWideIntegers(parts, rounded) || RoundInOneProduct(parts, rounded)) {
        return rounded;
    }
    return RoundInBigIntegers(parts);
}

}  // namespace padloom
