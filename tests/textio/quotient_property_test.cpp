// The cut and rounded quotients by LengthDivisor against exact integer arithmetic,
// over millions of dividends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/textio/extendedtesting.h"
#include "tests/textio/propertyscale.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

__extension__ typedef __int128 Wide;

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Collects the first few mismatches instead of asserting millions of times.
class Mismatches {
public:
    void Add(const std::string& what) {
        if (count_++ < 10) {
            report_ << what << '\n';
        }
    }
    int Count() const { return count_; }
    std::string Report() const { return report_.str(); }

private:
    int count_ = 0;
    std::ostringstream report_;
};

void CheckInteger(Integer n, Mismatches& mismatches) {
    const Extended quotient = static_cast<Extended>(n) / LengthDivisor;
    const double cut = TruncateToWhole(StoreAsDouble(quotient));
    // n / 25.4 = 10n / 254, cut toward zero by C++ integer division.
    const std::int64_t exactCut = std::int64_t{n} * 10 / 254;
    // Never a half (127 is odd), so rounding is the floor of the quotient plus 1/2.
    const std::int64_t exactRounded = FloorDivide(std::int64_t{n} * 10 + 127, 254);
    const Whole rounded = RoundToWhole(quotient);
    if (cut != static_cast<double>(exactCut) || std::signbit(cut) != (n < 0) ||
        rounded != exactRounded) {
        mismatches.Add(std::to_string(n) + ": cut " + FormatReal(cut) + " rounded " +
                       std::to_string(rounded));
    }
}

TEST(QuotientPropertyTest, IntegerDividendsCutAndRoundExactly) {
    Mismatches mismatches;
    for (Integer n = -PropertyCount(3000000); n <= PropertyCount(3000000); ++n) {
        CheckInteger(n, mismatches);
    }
    std::mt19937_64 random(254);
    std::uniform_int_distribution<Integer> any(std::numeric_limits<Integer>::min(),
                                               std::numeric_limits<Integer>::max());
    for (int i = 0, count = PropertyCount(3000000); i < count; ++i) {
        CheckInteger(any(random), mismatches);
    }
    for (Integer n : {std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()}) {
        CheckInteger(n, mismatches);
    }
    EXPECT_EQ(0, mismatches.Count()) << mismatches.Report();
}

// A decimal dividend: digits x 10^-scale, written in one of several text forms.
struct Decimal {
    std::uint64_t digits;  // below 10^15
    int scale;             // 0 .. 18
    bool negative;
};

void AppendDigits(std::string& out, std::uint64_t value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, width - text.size(), '0');
    }
    out += text;
}

// Writes the dividend as a field might hold it: plain with the decimal mark, in the
// exponent form, or with blanks around it.
void WriteDecimal(std::string& out, const Decimal& d, unsigned form) {
    out.clear();
    if (form & 4) {
        out += "  ";
    }
    if (d.negative) {
        out += '-';
    } else if (form & 8) {
        out += '+';
    }
    if ((form & 3) == 1) {
        // digits e-scale
        AppendDigits(out, d.digits, 1);
        out += "e-";
        AppendDigits(out, static_cast<std::uint64_t>(d.scale), 1);
    } else {
        std::string plain;
        AppendDigits(plain, d.digits, d.scale + 1);
        const std::size_t point = plain.size() - static_cast<std::size_t>(d.scale);
        if ((form & 3) == 2) {
            // one digit before the mark and an exponent making up the rest
            out += plain[0];
            out += DecimalMark();
            out.append(plain, 1);
            out += 'E';
            AppendDigits(out, point - 1, 1);
        } else {
            out.append(plain, 0, point);
            if (d.scale > 0) {
                out += DecimalMark();
                out.append(plain, point);
            }
        }
    }
    if (form & 4) {
        out += ' ';
    }
}

// The exact quotient digits x 10^-scale / 25.4 = 10 digits / (254 x 10^scale), cut.
double ExactCut(const Decimal& d) {
    Wide divisor = 254;
    for (int i = 0; i < d.scale; ++i) {
        divisor *= 10;
    }
    const auto cut = static_cast<double>(static_cast<std::int64_t>(Wide{10} * d.digits / divisor));
    return d.negative ? -cut : cut;
}

void CheckDecimal(const Decimal& d, unsigned form, std::string& text, Mismatches& mismatches) {
    WriteDecimal(text, d, form);
    const double cut = TruncateToWhole(StoreAsDouble(ParseReal(text) / LengthDivisor));
    const double exact = ExactCut(d);
    if (cut != exact || (d.digits != 0 && std::signbit(cut) != d.negative)) {
        mismatches.Add(text + ": cut " + FormatReal(cut) + " exact " + FormatReal(exact));
    }
}

std::uint64_t PowerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

TEST(QuotientPropertyTest, DecimalDividendsOfFifteenDigitsCutExactly) {
    Mismatches mismatches;
    std::mt19937_64 random(2540);
    std::string text;
    const std::uint64_t below = PowerOfTen(15);
    // Random dividends of 1 to 15 significant digits.
    for (int i = 0, count = PropertyCount(2000000); i < count; ++i) {
        const int significant = static_cast<int>(random() % 15) + 1;
        const Decimal d{random() % PowerOfTen(significant), static_cast<int>(random() % 19),
                        (random() & 1) != 0};
        CheckDecimal(d, static_cast<unsigned>(random()), text, mismatches);
    }
    // Dividends next to exact multiples of 25.4, where a quotient lies just below,
    // on, or just above a whole number: 10 digits = k x 254 x 10^scale + j.
    for (int i = 0, count = PropertyCount(2000000); i < count; ++i) {
        const int scale = static_cast<int>(random() % 12);
        const Wide unit = Wide{254} * PowerOfTen(scale);
        const auto most = static_cast<std::uint64_t>(Wide{10} * below / unit);
        if (most < 1) {
            continue;
        }
        const std::uint64_t k = random() % most + 1;
        const Wide tenfold = unit * k;
        const auto near = static_cast<std::int64_t>(random() % 5) - 2;
        const Wide digits = (tenfold + 9) / 10 + near;  // around tenfold / 10
        if (digits <= 0 || digits >= below) {
            continue;
        }
        const Decimal d{static_cast<std::uint64_t>(digits), scale, (random() & 1) != 0};
        CheckDecimal(d, static_cast<unsigned>(random()), text, mismatches);
    }
    // Whole real dividends are where a quotient comes closest to a whole number
    // (1/127): 127t + 76 lies just below 5t + 3, 127t + 51 just above 5t + 2.
    for (int i = 0, count = PropertyCount(1000000); i < count; ++i) {
        const std::uint64_t t = random() % ((below - 127) / 127);
        const std::uint64_t rest[] = {0, 51, 76};
        const Decimal d{127 * t + rest[i % 3], 0, (random() & 1) != 0};
        CheckDecimal(d, static_cast<unsigned>(random()), text, mismatches);
    }
    EXPECT_EQ(0, mismatches.Count()) << mismatches.Report();
}

// A random extended real of any kind: zeros, subnormals, normals near the ends
// of the range and around one, infinities and NaNs, either sign.
Extended AnyExtended(std::mt19937_64& random) {
    std::uint64_t significand = random();
    switch (random() % 4) {
        case 0:
            significand >>= random() % 64;  // few significant bits
            break;
        case 1:
            significand |= ~std::uint64_t{0} << (random() % 64);  // a run of ones on top
            break;
        default:
            break;
    }
    int biased;
    switch (random() % 6) {
        case 0:
            biased = static_cast<int>(random() % 140);  // subnormals, the lowest normals
            break;
        case 1:
            biased = 0x7FFF - static_cast<int>(random() % 140);  // the top, infinities, NaNs
            break;
        case 2:
            biased = 16383 - 40 + static_cast<int>(random() % 80);  // around one
            break;
        default:
            biased = static_cast<int>(random() % 0x8000);
            break;
    }
    if (biased == 0) {
        significand &= ~(std::uint64_t{1} << 63);
    } else {
        significand |= std::uint64_t{1} << 63;
    }
    const auto sign = static_cast<std::uint16_t>((random() & 1) << 15);
    return Extended::FromBits(static_cast<std::uint16_t>(sign | biased), significand);
}

// The division by a divisor taken ahead gives the operator's bits for every
// dividend, across the range and past its ends (where it hands over to the
// operator), with random divisors and the converter's own.
TEST(QuotientPropertyTest, AFixedDivisorDividesLikeTheOperator) {
    Mismatches mismatches;
    std::mt19937_64 random(1270);
    const auto check = [&](Extended dividend, const FixedDivisor& fixed) {
        const Extended expected = dividend / fixed.Divisor();
        const Extended actual = fixed.Divide(dividend);
        if (!actual.SameBits(expected)) {
            mismatches.Add(Bits(dividend) + " / " + Bits(fixed.Divisor()) + " = " + Bits(actual) +
                           " expected " + Bits(expected));
        }
    };
    std::vector<FixedDivisor> divisors{LengthDivision, FixedDivisor(Extended(1)),
                                       FixedDivisor(Extended(-3)),
                                       FixedDivisor(Extended::FromBits(1, std::uint64_t{1} << 63)),
                                       FixedDivisor(Extended::FromBits(0x7FFE, ~std::uint64_t{0}))};
    for (std::uint64_t power = 10; power < 10000000000000000000u; power *= 10) {
        divisors.emplace_back(Extended::FromScaled(false, power, 0));
    }
    for (int i = 0, count = PropertyCount(1000000); i < count; ++i) {
        const Extended dividend = AnyExtended(random);
        for (const FixedDivisor& fixed : divisors) {
            check(dividend, fixed);
        }
        Extended divisor = AnyExtended(random);
        while (divisor.BiasedExponent() == 0 || !divisor.IsFinite()) {
            divisor = AnyExtended(random);
        }
        check(dividend, FixedDivisor(divisor));
        // A dividend whose significand is the divisor's or next to it: the
        // quotient's first bit changes there.
        const std::uint64_t near = divisor.Significand() + (random() % 5) - 2;
        if ((near >> 63) != 0) {
            check(Extended::FromBits(dividend.SignAndExponent() | 1, near), FixedDivisor(divisor));
        }
    }
    EXPECT_EQ(0, mismatches.Count()) << mismatches.Report();
}

TEST(QuotientPropertyTest, AFixedDivisorIsANormalValue) {
    EXPECT_THROW(FixedDivisor(Extended(0)), std::invalid_argument);
    EXPECT_THROW(FixedDivisor(Extended::FromBits(0, 1)), std::invalid_argument);
    EXPECT_THROW(FixedDivisor(Extended(1.0) / Extended(0)), std::invalid_argument);
    EXPECT_EQ(Extended(-2), FixedDivisor(Extended(0.5)).Divide(Extended(-1)));
}

}  // namespace
}  // namespace padloom
