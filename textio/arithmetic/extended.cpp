#include "textio/arithmetic/extended.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "textio/arithmetic/bitcast.h"
#include "textio/arithmetic/extendedparts.h"
#include "textio/failures.h"

namespace padloom {

namespace {

constexpr int Bias = 16383;
constexpr int MaxBiased = 0x7FFF;
// The value of the last significand bit of a subnormal: 2^-16382 x 2^-63.
constexpr int LowestExponent = 1 - Bias - 63;

constexpr std::uint64_t LeadingBit = std::uint64_t{1} << 63;

std::uint16_t SignBit(bool negative) {
    return negative ? 0x8000 : 0;
}

Extended Zero(bool negative) {
    return Extended::FromBits(SignBit(negative), 0);
}

Extended Infinity(bool negative) {
    return Extended::FromBits(SignBit(negative) | MaxBiased, LeadingBit);
}

Extended NotANumber() {
    return Extended::FromBits(0xFFFF, 0xC000000000000000);
}

// Magnitude and exponent of a value rounded to `precision` bits, no bit below
// 2^lowest: value = significand x 2^exponent, significand < 2^precision.
struct Rounded {
    std::uint64_t significand;
    int exponent;
};

Rounded RoundBits(Wide magnitude, int exponent, bool sticky, int precision, int lowest) {
    const int length = BitLength(magnitude);
    const int shift = std::max(length - precision, lowest - exponent);
    if (shift <= 0) {
        // Every bit kept, and no sticky part: one comes only with more bits than kept.
        return {static_cast<std::uint64_t>(magnitude << -shift), exponent + shift};
    }
    if (shift > length) {
        return {0, exponent + shift};  // below half the smallest step
    }
    Wide kept = shift < 128 ? magnitude >> shift : 0;
    const Wide half = Wide{1} << (shift - 1);
    const Wide rest = magnitude & ((half << 1) - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
        ++kept;
    }
    int scaled = exponent + shift;
    if (kept >> precision != 0) {
        kept >>= 1;  // a carry out of the top: 2^precision
        ++scaled;
    }
    return {static_cast<std::uint64_t>(kept), scaled};
}

// Significand with its leading bit at the top, for products and quotients.
ExtendedParts Normalised(Extended value) {
    ExtendedParts parts = Unpack(value);
    const int shift = std::countl_zero(parts.significand);
    parts.significand <<= shift;
    parts.exponent -= shift;
    return parts;
}

[[noreturn]] void RaiseOverflow() {
    EstablishArithmetic();
    throw EOverflow();
}

[[noreturn]] void RaiseInvalid() {
    EstablishArithmetic();
    throw EInvalidOp();
}

}  // namespace

void Extended::RefuseEncoding() {
    throw std::invalid_argument("not a canonical encoding of the extended real");
}

int BitLength(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) {
        return 128 - std::countl_zero(high);
    }
    return 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

ExtendedParts Unpack(Extended value) {
    const int biased = value.BiasedExponent();
    return {value.Negative(), value.Significand(), (biased == 0 ? 1 : biased) - Bias - 63};
}

Extended RoundToExtended(bool negative, Wide magnitude, int exponent, bool sticky) {
    if (sticky && (magnitude >> 64) == 0) {
        // Rounded to 64 bits, the sticky part would decide more than a tie.
        throw std::invalid_argument("a sticky part needs a magnitude of more than 64 bits");
    }
    if (magnitude == 0) {
        return Zero(negative);
    }
    // The common cases on 64-bit words: a normal result, exact or rounded at
    // most 64 bits down.
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const auto low = static_cast<std::uint64_t>(magnitude);
    if (high == 0) {
        const int zeros = std::countl_zero(low);
        const int biased = exponent - zeros + Bias + 63;
        if (biased >= 1 && biased < MaxBiased) {
            // Exact: a magnitude of 64 bits or fewer comes without a sticky part.
            return Extended::FromBits(static_cast<std::uint16_t>(SignBit(negative) | biased),
                                      low << zeros);
        }
    } else {
        const int shift = 64 - std::countl_zero(high);
        int biased = exponent + shift + Bias + 63;
        if (biased >= 1 && biased < MaxBiased) {
            std::uint64_t kept = shift == 64 ? high : (high << (64 - shift)) | (low >> shift);
            const std::uint64_t rest = shift == 64 ? low : low << (64 - shift);
            if (rest > LeadingBit || (rest == LeadingBit && (sticky || (kept & 1) != 0))) {
                if (++kept == 0) {
                    kept = LeadingBit;
                    ++biased;
                }
            }
            if (biased < MaxBiased) {
                return Extended::FromBits(static_cast<std::uint16_t>(SignBit(negative) | biased),
                                          kept);
            }
        }
    }
    const Rounded rounded = RoundBits(magnitude, exponent, sticky, 64, LowestExponent);
    if (rounded.significand == 0) {
        return Zero(negative);
    }
    // A subnormal keeps exponent field 0; a carry into the leading bit makes it normal.
    const int biased = (rounded.significand & LeadingBit) != 0 ? rounded.exponent + Bias + 63 : 0;
    if (biased >= MaxBiased) {
        return Infinity(negative);
    }
    return Extended::FromBits(static_cast<std::uint16_t>(SignBit(negative) | biased),
                              rounded.significand);
}

Extended Extended::FromScaled(bool negative, std::uint64_t magnitude, int exponent) {
    return RoundToExtended(negative, magnitude, exponent, false);
}

Extended operator+(Extended a, Extended b) {
    if (!a.IsFinite() || !b.IsFinite()) {
        if (a.IsNaN() || b.IsNaN() ||
            (!a.IsFinite() && !b.IsFinite() && a.Negative() != b.Negative())) {
            return NotANumber();
        }
        return a.IsFinite() ? b : a;
    }
    if (a.IsZero() || b.IsZero()) {
        if (a.IsZero() && b.IsZero()) {
            return Zero(a.Negative() && b.Negative());
        }
        return a.IsZero() ? b : a;
    }
    ExtendedParts large = Unpack(a);
    ExtendedParts small = Unpack(b);
    if (large.exponent < small.exponent ||
        (large.exponent == small.exponent && large.significand < small.significand)) {
        std::swap(large, small);
    }
    // The larger one at bits 63-126: room for a carry above, 63 guard bits below,
    // the bits of the smaller one shifted out of those folded into the lowest.
    const Wide top = Wide{large.significand} << 63;
    const int distance = large.exponent - small.exponent;
    Wide aligned = 0;
    if (distance < 127) {
        const Wide placed = Wide{small.significand} << 63;
        aligned = placed >> distance;
        if ((aligned << distance) != placed) {
            aligned |= 1;
        }
    } else {
        aligned = 1;
    }
    const bool subtract = large.negative != small.negative;
    const Wide sum = subtract ? top - aligned : top + aligned;
    if (sum == 0) {
        return Zero(false);  // x - x is +0 when rounding to nearest
    }
    return RoundToExtended(large.negative, sum, large.exponent - 63, false);
}

Extended operator*(Extended a, Extended b) {
    const bool negative = a.Negative() != b.Negative();
    if (a.IsNaN() || b.IsNaN()) {
        return NotANumber();
    }
    if (!a.IsFinite() || !b.IsFinite()) {
        return a.IsZero() || b.IsZero() ? NotANumber() : Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) {
        return Zero(negative);
    }
    const ExtendedParts x = Unpack(a);
    const ExtendedParts y = Unpack(b);
    return RoundToExtended(negative, Wide{x.significand} * y.significand, x.exponent + y.exponent,
                           false);
}

Extended operator/(Extended a, Extended b) {
    const bool negative = a.Negative() != b.Negative();
    if (a.IsNaN() || b.IsNaN() || (!a.IsFinite() && !b.IsFinite()) || (a.IsZero() && b.IsZero())) {
        return NotANumber();
    }
    if (!a.IsFinite() || b.IsZero()) {
        return Infinity(negative);
    }
    if (!b.IsFinite() || a.IsZero()) {
        return Zero(negative);
    }
    const ExtendedParts x = Normalised(a);
    const ExtendedParts y = Normalised(b);
    // Both significands in [2^63, 2^64): the quotient has 64 or 65 bits; one more
    // bit from the remainder and whether anything is left give the rounding.
    const Wide dividend = Wide{x.significand} << 64;
    Wide quotient = dividend / y.significand;
    Wide rest = (dividend % y.significand) << 1;
    quotient <<= 1;
    if (rest >= y.significand) {
        quotient |= 1;
        rest -= y.significand;
    }
    return RoundToExtended(negative, quotient, x.exponent - y.exponent - 65, rest != 0);
}

Extended FixedDivisor::Divide(Extended dividend) const {
    const int biased = dividend.BiasedExponent();
    // The quotient's biased exponent when it lies in [1, 2) times a power of two.
    int quotientBiased = biased - divisor_.BiasedExponent() + Bias;
    if (biased == 0 || biased == MaxBiased || quotientBiased <= 1 ||
        quotientBiased >= MaxBiased - 1) {
        return dividend / divisor_;
    }
    // Both significands lie in [2^63, 2^64). The quotient's first bit is 1 when
    // the dividend's is the larger one; what is left then, or the whole dividend,
    // is a high word below the divisor: 64 more quotient bits and a remainder.
    const std::uint64_t d = divisor_.Significand();
    std::uint64_t high = dividend.Significand();
    const bool above = high >= d;
    if (above) {
        high -= d;
    }
    // (high : 0) / d by the reciprocal: an estimate from one product, then at
    // most two corrections, each by one divisor.
    const Wide estimate = Wide{reciprocal_} * high + (Wide{high} << 64);
    std::uint64_t q = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t r = 0 - q * d;
    if (r > static_cast<std::uint64_t>(estimate)) {
        --q;
        r += d;
    }
    if (r >= d) {
        ++q;
        r -= d;
    }
    // Rounded to 64 bits, to nearest with ties to even.
    std::uint64_t significand;
    bool up;
    if (above) {
        // 65 bits: the last one is the rounding bit, the remainder breaks ties.
        significand = LeadingBit | (q >> 1);
        up = (q & 1) != 0 && (r != 0 || (significand & 1) != 0);
    } else {
        // 64 bits: the remainder against half the divisor decides.
        significand = q;
        --quotientBiased;
        const std::uint64_t rest = d - r;
        up = r > rest || (r == rest && (q & 1) != 0);
    }
    if (up && ++significand == 0) {
        significand = LeadingBit;
        ++quotientBiased;
    }
    // The leading bit is set and the exponent within the normal range.
    return Extended::Canonical(
        static_cast<std::uint16_t>(SignBit(dividend.Negative() != divisor_.Negative()) |
                                   quotientBiased),
        significand);
}

bool operator==(Extended a, Extended b) {
    return (a <=> b) == 0;
}

std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN()) {
        return std::partial_ordering::unordered;
    }
    if (a.IsZero() && b.IsZero()) {
        return std::partial_ordering::equivalent;
    }
    if (a.Negative() != b.Negative()) {
        return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Within one sign the fields order like the magnitudes.
    const auto key = [](Extended v) {
        return (Wide{static_cast<std::uint64_t>(v.BiasedExponent())} << 64) | v.Significand();
    };
    const std::strong_ordering magnitude = key(a) <=> key(b);
    return a.Negative() ? 0 <=> magnitude : magnitude <=> 0;
}

void EstablishArithmetic() {
    // The extended real is software; the one hardware setting that matters is the
    // rounding of the double arithmetic, used where a whole becomes a double.
    if (std::fesetround(FE_TONEAREST) != 0 || std::fegetround() != FE_TONEAREST) {
        throw EExternal("The arithmetic unit refused rounding to nearest");
    }
}

double StoreAsDouble(Extended value) {
    if (!value.IsFinite()) {
        if (value.IsNaN()) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        RaiseOverflow();
    }
    const ExtendedParts parts = Unpack(value);
    const std::uint64_t sign = parts.negative ? std::uint64_t{1} << 63 : 0;
    if (parts.significand == 0) {
        return BitCast<double>(sign);
    }
    constexpr std::uint64_t Hidden = std::uint64_t{1} << 52;
    int biased = value.BiasedExponent() - Bias + 1023;
    if (biased >= 1 && biased < 0x7FF) {
        // A normal double: drop 11 bits.
        std::uint64_t kept = parts.significand >> 11;
        const std::uint64_t rest = parts.significand << 53;
        if (rest > LeadingBit || (rest == LeadingBit && (kept & 1) != 0)) {
            if (++kept == Hidden << 1) {
                kept = Hidden;
                ++biased;
            }
        }
        if (biased == 0x7FF) {
            RaiseOverflow();
        }
        return BitCast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) | (kept - Hidden));
    }
    // 53 bits, none below the last bit of a subnormal double, 2^-1074.
    const Rounded rounded = RoundBits(parts.significand, parts.exponent, false, 53, -1074);
    std::uint64_t bits = rounded.significand;  // a subnormal or zero as it stands
    if ((rounded.significand & Hidden) != 0) {
        const int biased = rounded.exponent + 1023 + 52;
        if (biased >= 0x7FF) {
            RaiseOverflow();
        }
        bits = (static_cast<std::uint64_t>(biased) << 52) | (rounded.significand - Hidden);
    }
    return BitCast<double>(sign | bits);
}

double TruncateToWhole(double value) {
    return std::trunc(value);
}

Extended TruncateToWhole(Extended value) {
    if (!value.IsFinite() || value.IsZero()) {
        return value;
    }
    const ExtendedParts parts = Unpack(value);
    if (parts.exponent >= 0) {
        return value;
    }
    if (parts.exponent <= -64) {
        return Zero(parts.negative);
    }
    const std::uint64_t whole = parts.significand & (~std::uint64_t{0} << -parts.exponent);
    if (whole == 0) {
        return Zero(parts.negative);
    }
    return Extended::FromBits(value.SignAndExponent(), whole);
}

Whole RoundToWhole(Extended value) {
    if (!value.IsFinite()) {
        RaiseInvalid();
    }
    const ExtendedParts parts = Unpack(value);
    Wide magnitude = 0;
    if (parts.exponent >= 0) {
        if (parts.exponent > 63) {
            RaiseInvalid();
        }
        magnitude = Wide{parts.significand} << parts.exponent;
    } else if (parts.exponent > -66) {
        const int shift = -parts.exponent;
        const Wide whole = Wide{parts.significand} >> shift;
        const Wide rest = Wide{parts.significand} - (whole << shift);
        const Wide half = Wide{1} << (shift - 1);
        magnitude = whole;
        if (rest > half || (rest == half && (whole & 1) != 0)) {
            ++magnitude;
        }
    }  // else below a half: rounds to zero
    const Wide limit = Wide{1} << 63;
    if (parts.negative ? magnitude > limit : magnitude >= limit) {
        RaiseInvalid();
    }
    const auto bits = static_cast<std::uint64_t>(magnitude);
    return parts.negative ? static_cast<Whole>(std::uint64_t{0} - bits) : static_cast<Whole>(bits);
}

}  // namespace padloom
