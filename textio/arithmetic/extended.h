#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "textio/arithmetic/bitcast.h"

namespace padloom {

// The integer format of ParseInteger / FormatInteger and the whole of RoundToWhole.
using Integer = std::int32_t;
using Whole = std::int64_t;

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53);

// The extended real, computed in software so that every CPU gives the same bits:
// the 80-bit format with a 64-bit significand whose leading bit is explicit, a
// 15-bit exponent biased by 16383 beside the sign, and subnormals below 2^-16382.
// Every operation rounds once, to nearest with ties to even; an overflow gives an
// infinity, which StoreAsDouble and RoundToWhole turn into their failures.
//   Extended(3) / Extended(4) -> 0.75        Extended(1.0) / Extended(3) -> 0xAAAAAAAAAAAAAAABp-65
//   Extended(1.0) + Extended(0x1p-64) -> 1   (a tie: stays with the even significand)
class Extended {
public:
    constexpr Extended() = default;
    // Exact: every double and every 32-bit integer is an extended real.
    constexpr Extended(double value);
    constexpr Extended(Integer value);
    // The format's fields: bit 15 the sign, bits 0-14 the biased exponent. Only the
    // canonical encodings, those whose leading significand bit is set exactly when
    // the biased exponent is not 0 (zeros and subnormals have it clear; normals,
    // infinities and NaNs set), are values: every operation relies on it. Any other
    // encoding (an unnormal, a pseudo-denormal, a pseudo-infinity) is refused with
    // std::invalid_argument, and in a constant expression does not compile.
    //   FromBits(0x3FFF, 0x8000000000000000) -> 1   FromBits(0x3FFF, 0) -> refused
    static constexpr Extended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
        if (((significand >> 63) != 0) != ((signAndExponent & 0x7FFF) != 0)) {
            RefuseEncoding();
        }
        Extended value;
        value.significand_ = significand;
        value.signAndExponent_ = signAndExponent;
        return value;
    }
    // magnitude x 2^exponent, negated when asked, rounded once (exact when it fits).
    static Extended FromScaled(bool negative, std::uint64_t magnitude, int exponent);

    constexpr std::uint64_t Significand() const { return significand_; }
    constexpr std::uint16_t SignAndExponent() const { return signAndExponent_; }
    constexpr int BiasedExponent() const { return signAndExponent_ & 0x7FFF; }
    constexpr bool Negative() const { return (signAndExponent_ & 0x8000) != 0; }
    constexpr bool IsZero() const { return significand_ == 0 && BiasedExponent() == 0; }
    constexpr bool IsFinite() const { return BiasedExponent() != 0x7FFF; }
    constexpr bool IsNaN() const { return !IsFinite() && (significand_ << 1) != 0; }
    constexpr bool SameBits(Extended other) const {
        return significand_ == other.significand_ && signAndExponent_ == other.signAndExponent_;
    }

    constexpr Extended operator-() const {
        return FromBits(static_cast<std::uint16_t>(signAndExponent_ ^ 0x8000), significand_);
    }
    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b) { return a + -b; }
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    // Numeric comparison: -0 equals 0, a NaN is unordered.
    friend bool operator==(Extended a, Extended b);
    friend std::partial_ordering operator<=>(Extended a, Extended b);

private:
    friend class FixedDivisor;

    [[noreturn]] static void RefuseEncoding();
    // FromBits for fields that are canonical by construction, without the check.
    static constexpr Extended Canonical(std::uint16_t signAndExponent, std::uint64_t significand) {
        Extended value;
        value.significand_ = significand;
        value.signAndExponent_ = signAndExponent;
        return value;
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signAndExponent_ = 0;
};

constexpr Extended::Extended(double value) {
    const auto bits = BitCast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        *this = FromBits(sign | 0x7FFF, (std::uint64_t{1} << 63) | (fraction << 11));
    } else if (biased != 0) {
        *this = FromBits(static_cast<std::uint16_t>(sign | (biased - 1023 + 16383)),
                         (std::uint64_t{1} << 63) | (fraction << 11));
    } else if (fraction == 0) {
        *this = FromBits(sign, 0);
    } else {
        // A subnormal double is a normal extended real: shift its leading bit up.
        const int shift = std::countl_zero(fraction);
        *this = FromBits(static_cast<std::uint16_t>(sign | (16383 - 1022 - (shift - 11))),
                         fraction << shift);
    }
}

constexpr Extended::Extended(Integer value) {
    if (value != 0) {
        const std::uint64_t magnitude = value < 0
                                            ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
        const int shift = std::countl_zero(magnitude);
        *this =
            FromBits(static_cast<std::uint16_t>((value < 0 ? 0x8000 : 0) | (16383 + 63 - shift)),
                     magnitude << shift);
    }
}

// 25.4 as the nearest extended real: significand 0xCB33333333333333, times 2^-59.
inline constexpr Extended LengthDivisor = Extended::FromBits(16383 + 4, 0xCB33333333333333);

// A normal divisor known ahead, with the reciprocal of its significand, so
// that a division by it takes two multiplications instead of a division. The
// quotient has the bits of dividend / divisor, which a dividend that is zero,
// subnormal or not finite, or a quotient beyond the normal range, takes.
//   FixedDivisor(LengthDivisor).Divide(254) -> 254 / LengthDivisor
class FixedDivisor {
public:
    // Refuses (std::invalid_argument) a divisor that is zero, subnormal or not finite.
    explicit constexpr FixedDivisor(Extended divisor)
        : divisor_(divisor), reciprocal_(Reciprocal(divisor)) {}
    Extended Divide(Extended dividend) const;
    constexpr Extended Divisor() const { return divisor_; }

private:
    // floor((2^128 - 1) / d) - 2^64 for the significand d, whose leading bit is set.
    static constexpr std::uint64_t Reciprocal(Extended divisor) {
        if (divisor.BiasedExponent() == 0 || !divisor.IsFinite()) {
            throw std::invalid_argument("a fixed divisor is a normal value");
        }
        __extension__ typedef unsigned __int128 Wide;
        return static_cast<std::uint64_t>(~Wide{0} / divisor.Significand());
    }

    Extended divisor_;
    std::uint64_t reciprocal_;
};

inline constexpr FixedDivisor LengthDivision{LengthDivisor};

// Makes the hardware's double arithmetic round to nearest, which the conversion of
// a whole to a double relies on, and checks that it took (EExternal when not). The
// extended real itself keeps no state. Called at start-up and again after every
// arithmetic failure: StoreAsDouble and RoundToWhole call it before they raise.
// The software arithmetic disturbs nothing when it fails, so that second call
// repairs nothing of ours; it is there so that a failed conversion hands the next
// one a known rounding, whatever a library loaded meanwhile may have set, and
// costs one system call on a path that ends the conversion anyway. The rounding
// mode belongs to the calling thread: a thread that converts calls this once
// before its first conversion.
void EstablishArithmetic();

// Stores an extended result as a double (the second rounding, ties to even). An
// underflow gives a subnormal or zero. Raises EOverflow when the rounded magnitude
// exceeds the largest finite double.
//   1 + 2^-53 -> 1   1 + 3 x 2^-53 -> 1 + 2^-51   10^-400 -> 0   1e500 -> failure
double StoreAsDouble(Extended value);

// Drops the fraction towards zero; exact, never fails. -0.5 gives -0.
//   2.7 -> 2   -2.7 -> -2   -0.999 -> -0   2^62 + 0.5 -> 2^62
double TruncateToWhole(double value);
Extended TruncateToWhole(Extended value);

// Rounds to the nearest whole, halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -2.5 -> -2, 90.5 -> 90, 91.5 -> 92. Raises EInvalidOp outside -2^63 .. 2^63-1.
Whole RoundToWhole(Extended value);

}  // namespace padloom
