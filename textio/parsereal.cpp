#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "textio/arithmetic/bignumber.h"
#include "textio/arithmetic/extendedparts.h"
#include "textio/decimalmark.h"
#include "textio/digitwriter.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {

namespace {

constexpr int ExactPowerLimit = 27;  // 5^27 < 2^64: 10^27 is exact in the extended real.

constexpr std::array<Extended, ExactPowerLimit + 1> ExactPowers = [] {
    std::array<Extended, ExactPowerLimit + 1> powers{};
    std::uint64_t five = 1;
    for (int k = 0; k <= ExactPowerLimit; ++k) {
        // 10^k = 5^k x 2^k, the power of five shifted up to the leading bit.
        const int shift = std::countl_zero(five);
        powers[static_cast<std::size_t>(k)] =
            Extended::FromBits(static_cast<std::uint16_t>(16383 + 63 - shift + k), five << shift);
        five *= 5;
    }
    return powers;
}();

// The same powers as divisors: 10^-k is not exact, so a fraction's digits are
// divided by 10^k.
template <std::size_t... K>
constexpr std::array<FixedDivisor, sizeof...(K)> DivisionsBy(std::index_sequence<K...>) {
    return {FixedDivisor(ExactPowers[K])...};
}
constexpr auto ExactDivisions = DivisionsBy(std::make_index_sequence<ExactPowerLimit + 1>());

// Every midpoint between neighbouring extended reals, down to the smallest
// subnormal, has fewer significant decimal digits than this (5^16446 has 11496):
// digits beyond it only matter as "something more", which one digit 1 stands for.
constexpr std::size_t KeptDigits = 11600;

// Decimal exponents (value = 0.d1d2... x 10^e) beyond which the outcome is known:
// above, the value exceeds the largest extended real (about 1.19 x 10^4932);
// below, it is less than half the smallest subnormal (about 3.6 x 10^-4951).
constexpr std::int64_t HighestExponent = 4933;
constexpr std::int64_t LowestExponent = -4960;

constexpr int ExponentStop = 500;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void RejectReal(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

// The mantissa's digits, the decimal mark left out.
struct Digits {
    std::string_view whole;     // before the mark
    std::string_view fraction;  // after it
};

// A mantissa's digits are read in one of three ways, the first that applies,
// each with its own bound:
// - ReadShortRealHere: a text of at most ShortDigits digits around the mark
//   and nothing else, whose integer always fits into 64 bits;
// - MantissaInteger: the digits of any text, as long as they fit into 64 bits
//   once their trailing zeros are kept apart, tested before each digit is added;
// - TakeSignificantDigits: any digits, as a big integer of KeptDigits digits at
//   most, the rest standing as one digit 1.
constexpr std::size_t ShortDigits = 19;
static_assert(std::numeric_limits<std::uint64_t>::digits10 == ShortDigits);

// Gives each digit of the mantissa to step, those before the mark first, as
// long as step gives true; false when it stopped the walk.
template <class Step>
bool EachDigit(const Digits& digits, Step step) {
    for (const std::string_view part : {digits.whole, digits.fraction}) {
        for (const char c : part) {
            if (!step(c)) {
                return false;
            }
        }
    }
    return true;
}

// mantissa x 10^power with one rounding, where the power of ten is exact.
bool FastValue(std::uint64_t mantissa, std::int64_t power, Extended& value) {
    if (power < -ExactPowerLimit) {
        return false;
    }
    if (power < 0) {
        value = ExactDivisions[-power].Divide(Extended::FromScaled(false, mantissa, 0));
        return true;
    }
    if (power > ExactPowerLimit) {
        // "1e30": the excess power may still fit into the integer exactly.
        const std::int64_t excess = power - ExactPowerLimit;
        if (excess >= static_cast<std::int64_t>(PowersOfTen.size()) ||
            mantissa > std::numeric_limits<std::uint64_t>::max() / PowersOfTen[excess]) {
            return false;
        }
        mantissa *= PowersOfTen[excess];
        power = ExactPowerLimit;
    }
    value = Extended::FromScaled(false, mantissa, 0);
    if (power != 0) {
        value = value * ExactPowers[power];
    }
    return true;
}

// The mantissa's significant digits as one big integer, KeptDigits of them
// at most; digits left out that are not all zeros stand as one more digit 1,
// which is all the rounding needs of them. The value is 0.<the digits> x
// 10^decimalExponent, or whole x 10^(decimalExponent - kept).
struct SignificantDigits {
    BigNumber whole;
    std::size_t kept = 0;
    std::int64_t decimalExponent = 0;
};

// The significant digits of the mantissa and exponent; false where every
// digit is a zero.
bool TakeSignificantDigits(const Digits& digits, int exponent, SignificantDigits& significant) {
    std::int64_t& decimalExponent = significant.decimalExponent;
    std::size_t& kept = significant.kept;
    decimalExponent = static_cast<std::int64_t>(digits.whole.size()) + exponent;
    std::uint32_t chunk = 0;
    std::uint32_t chunkScale = 1;
    const auto take = [&](std::uint32_t digit) {
        chunk = chunk * 10 + digit;
        chunkScale *= 10;
        ++kept;
        if (chunkScale == 1000000000) {
            significant.whole.MultiplyAdd(chunkScale, chunk);
            chunk = 0;
            chunkScale = 1;
        }
    };
    bool started = false;
    const bool cut = !EachDigit(digits, [&](char c) {
        if (!started) {
            if (c == '0') {
                --decimalExponent;
                return true;
            }
            started = true;
        }
        if (kept < KeptDigits) {
            take(static_cast<std::uint32_t>(c - '0'));
            return true;
        }
        return c == '0';  // a digit that is not a zero cuts the digits here
    });
    if (!started) {
        return false;
    }
    if (cut) {
        take(1);
    }
    significant.whole.MultiplyAdd(chunkScale, chunk);
    return true;
}

// whole x 10^power = whole x 5^power x 2^power rounded once, for a power of
// zero or more: the product's top 128 bits, and whether any bit below them
// is set.
Extended RoundedProduct(const BigNumber& whole, int power) {
    const BigNumber product = whole * FivePower(power);
    const int bits = product.BitLength();
    const int dropped = bits > 128 ? bits - 128 : 0;
    return RoundToExtended(false, product.BitsFrom(dropped), power + dropped,
                           product.AnyBitBelow(dropped));
}

// The same for a power below zero: a quotient of 126 or 127 bits by
// 5^-power, and whether a remainder was left.
Extended RoundedQuotient(BigNumber whole, int power) {
    BigNumber divisor = FivePower(-power);
    const int shift = 126 + divisor.BitLength() - whole.BitLength();
    if (shift >= 0) {
        whole.ShiftLeft(shift);
    } else {
        divisor.ShiftLeft(-shift);
    }
    bool remainder = false;
    const Wide quotient = BigNumber::Divide(whole, divisor, remainder);
    return RoundToExtended(false, quotient, power - shift, remainder);
}

// The correctly rounded value of any mantissa and exponent, exactly.
Extended SlowValue(const Digits& digits, int exponent, std::string_view original) {
    SignificantDigits significant;
    if (!TakeSignificantDigits(digits, exponent, significant)) {
        return 0;
    }
    if (significant.decimalExponent > HighestExponent) {
        RejectReal(original);
    }
    if (significant.decimalExponent < LowestExponent) {
        return 0;
    }
    const int power =
        static_cast<int>(significant.decimalExponent - static_cast<std::int64_t>(significant.kept));
    const Extended value = power >= 0 ? RoundedProduct(significant.whole, power)
                                      : RoundedQuotient(std::move(significant.whole), power);
    if (!value.IsFinite()) {
        RejectReal(original);
    }
    return value;
}

// A real's text read by the grammar: the sign, the mantissa's digits on
// either side of the decimal mark, and the exponent.
struct RealText {
    bool negative = false;
    Digits digits;
    int exponent = 0;
};

// Reads the text by the grammar, without its value; rejects every other text.
RealText ScanReal(std::string_view original) {
    const std::string_view text = original.substr(0, original.find('\0'));
    const char mark = DecimalMark();
    const std::size_t end = text.size();
    RealText scanned;
    std::size_t pos = 0;
    while (pos < end && text[pos] == ' ') {
        ++pos;
    }
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        scanned.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t wholeStart = pos;
    while (pos < end && IsDigit(text[pos])) {
        ++pos;
    }
    scanned.digits.whole = text.substr(wholeStart, pos - wholeStart);
    bool marked = false;
    if (pos < end && text[pos] == mark) {
        marked = true;
        const std::size_t fractionStart = ++pos;
        while (pos < end && IsDigit(text[pos])) {
            ++pos;
        }
        scanned.digits.fraction = text.substr(fractionStart, pos - fractionStart);
    }
    if (scanned.digits.whole.empty() && !marked) {
        RejectReal(original);
    }
    if (pos < end && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        // Reading stops once the exponent reaches 500; a digit left over is invalid.
        int exponent = 0;
        while (pos < end && IsDigit(text[pos]) && exponent < ExponentStop) {
            exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        scanned.exponent = exponentNegative ? -exponent : exponent;
    }
    while (pos < end && text[pos] == ' ') {
        ++pos;
    }
    if (pos != end) {
        RejectReal(original);
    }
    return scanned;
}

// The mantissa's digits as one integer, its trailing zeros counted apart;
// false where that integer does not fit into 64 bits.
//   "12.50" -> 125 and 1 zero   "0.0012" -> 12 and none   "1000" -> 1 and 3
bool MantissaInteger(const Digits& digits, std::uint64_t& mantissa, std::int64_t& trailingZeros) {
    mantissa = 0;
    trailingZeros = 0;
    return EachDigit(digits, [&](char c) {
        if (c == '0') {
            trailingZeros += mantissa != 0;
            return true;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        const std::int64_t scale = trailingZeros + 1;  // the zeros held apart go in first
        if (scale >= static_cast<std::int64_t>(PowersOfTen.size()) ||
            mantissa > (std::numeric_limits<std::uint64_t>::max() - digit) / PowersOfTen[scale]) {
            return false;
        }
        mantissa = mantissa * PowersOfTen[scale] + digit;
        trailingZeros = 0;
        return true;
    });
}

// The correctly rounded value of scanned text: by one exact operation where
// the digits fit into 64 bits and the power of ten is exact, else exactly.
Extended RealValue(const RealText& scanned, std::string_view original) {
    std::uint64_t mantissa;
    std::int64_t trailingZeros;
    const bool fits = MantissaInteger(scanned.digits, mantissa, trailingZeros);
    Extended value = 0;
    const std::int64_t power = scanned.exponent -
                               static_cast<std::int64_t>(scanned.digits.fraction.size()) +
                               trailingZeros;
    if (!fits || (mantissa != 0 && !FastValue(mantissa, power, value))) {
        value = SlowValue(scanned.digits, scanned.exponent, original);
    }
    return scanned.negative ? -value : value;
}

}  // namespace

namespace {

// Adds the digits from p on to the mantissa, up to the first byte that is no
// digit, and gives where that byte stands. Beyond ShortDigits digits the
// mantissa wraps; ReadShortRealHere then uses none of it.
const char* AddDigits(const char* p, const char* end, std::uint64_t& mantissa) {
    for (; p != end; ++p) {
        const auto digit = static_cast<std::uint64_t>(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9) {
            break;
        }
        mantissa = mantissa * 10 + digit;
    }
    return p;
}

// ReadShortReal's reading, inline in ParseReal. Its digits fit into 64 bits and
// its power of ten is exact, so one pass and one operation give the value.
inline bool ReadShortRealHere(std::string_view text, Extended& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    const char* const first = p;
    std::uint64_t mantissa = 0;
    // The digits before the mark, then those after it, to the end.
    p = AddDigits(p, end, mantissa);
    std::size_t digits = static_cast<std::size_t>(p - first);
    std::size_t fraction = 0;
    if (p != end) {
        if (*p != DecimalMark()) {
            return false;
        }
        const char* const fractionFirst = ++p;
        if (AddDigits(p, end, mantissa) != end) {
            return false;
        }
        fraction = static_cast<std::size_t>(end - fractionFirst);
        digits += fraction;
    }
    if (digits == 0 || digits > ShortDigits) {
        return false;
    }
    value = 0;
    if (mantissa != 0) {
        // Exact as it stands; a fraction's digits are then divided by 10^k, 10^k
        // being exact, with the one rounding.
        const int shift = std::countl_zero(mantissa);
        value =
            Extended::FromBits(static_cast<std::uint16_t>(16383 + 63 - shift), mantissa << shift);
        if (fraction != 0) {
            value = ExactDivisions[fraction].Divide(value);
        }
    }
    if (negative) {
        value = -value;
    }
    return true;
}

}  // namespace

bool ReadShortReal(std::string_view text, Extended& value) {
    return ReadShortRealHere(text, value);
}

Extended ParseRealInFull(std::string_view text) {
    return RealValue(ScanReal(text), text);
}

Extended ParseReal(std::string_view text) {
    Extended value;
    if (ReadShortRealHere(text, value)) {
        return value;
    }
    return ParseRealInFull(text);
}

}  // namespace padloom
