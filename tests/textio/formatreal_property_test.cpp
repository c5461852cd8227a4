// FormatReal against a reference written from its rules over the exact decimal
// expansion of the value, computed with a small big-integer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/textio/extendedtesting.h"
#include "tests/textio/propertyscale.h"
#include "textio/decimalmark.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

// A nonnegative integer in base 10^9, least significant limb first.
class BigDecimal {
public:
    // The loop body runs at least once, so zero still gets one limb and Digits can rely on a last
    // limb being there.
    explicit BigDecimal(std::uint64_t value) {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % Base));
            value /= Base;
        } while (value != 0);
    }

    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // A limb is below 10^9 and the factor below 2^32, so the product with its carry stays
            // well inside 64 bits.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % Base);
            carry = product / Base;
        }
        // The carry can reach the factor, and 5^13 is above 10^9, so what is left may need more
        // than one new limb.
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % Base));
            carry /= Base;
        }
    }

    // Multiplies by base^exponent, in big steps first; chunk must equal base^chunkExponent and fit
    // 32 bits. With 5^13 as the chunk, 5^30 takes two big steps and four single ones.
    void MultiplyByPower(std::uint32_t base, int exponent, std::uint32_t chunk, int chunkExponent) {
        for (; exponent >= chunkExponent; exponent -= chunkExponent) {
            Multiply(chunk);
        }
        for (; exponent > 0; --exponent) {
            Multiply(base);
        }
    }

    std::string Digits() const {
        std::string text = std::to_string(limbs_.back());
        for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
            // Each limb below the top one stands for nine digits, so its leading zeros have to be
            // put back: the limbs 5 and 1 read 1000000005, not 15.
            const std::string part = std::to_string(*limb);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

private:
    static constexpr std::uint64_t Base = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

// Adds one to a string of decimal digits; true when it carried out of the front.
bool Increment(std::string& digits) {
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        if (*d != '9') {
            ++*d;
            return false;
        }
        *d = '0';
    }
    // Only nines get here, by now all turned into zeros. The length stays the same, 999 becoming
    // 100, so the caller has to raise its decimal exponent by one.
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    return true;
}

// Writes a finite value the slow way: expand it exactly, round to 18 digits, round those to 15,
// then choose the layout. The two roundings must stay separate, since the first can decide the
// second.
std::string Reference(Extended value, char mark) {
    if (value.IsZero()) {
        return "0";
    }
    // value = significand x 2^binaryExponent, read off the format's fields.
    const bool negative = value.Negative();
    const std::uint64_t significand = value.Significand();
    const int biased = value.BiasedExponent();
    // Subnormals use the same scale as exponent field 1. For the value 1 the field is 16383,
    // giving -63, which matches a significand of 2^63.
    const int binaryExponent = (biased == 0 ? 1 : biased) - 16383 - 63;

    // The exact value is 0.<digits> x 10^x.
    BigDecimal exact(significand);
    int x;
    if (binaryExponent >= 0) {
        exact.MultiplyByPower(2, binaryExponent, 1u << 29, 29);
    } else {
        // Dividing by 2^n is multiplying by 5^n and moving the decimal point n places, so the
        // digits stay a whole number and nothing is lost.
        exact.MultiplyByPower(5, -binaryExponent, 1220703125u, 13);  // 5^13
    }
    std::string digits = exact.Digits();
    // For 0.5 the significand is 2^63 and the exponent -64. The product 2^63 x 5^64 is 5 x 10^63,
    // with 64 digits, so x is 0 and the value reads 0.5.
    x = static_cast<int>(digits.size()) + std::min(binaryExponent, 0);

    // 18 significant digits, ties to even.
    if (digits.size() <= 18) {
        // Zeros appended here only fill up the digits; x was taken from the unpadded length and
        // stays right.
        digits.append(18 - digits.size(), '0');
    } else {
        const std::string rest = digits.substr(18);
        digits.resize(18);
        // A 5 followed by nothing but zeros is an exact tie; any other digit behind it puts the
        // value above half.
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) !=
                                                                       std::string::npos);
        const bool half = rest[0] == '5' && !aboveHalf;
        if (aboveHalf || (half && (digits[17] - '0') % 2 == 1)) {
            x += Increment(digits);
        }
    }
    // 15 digits by the sixteenth, halves up.
    const bool up = digits[15] >= '5';
    // The sixteenth digit has to be read before this cut. 999999999999999.5 has a 5 there, so its
    // fifteen nines carry over to 1 followed by zeros, x goes from 15 to 16, and the text becomes
    // 1E15.
    digits.resize(15);
    if (up) {
        x += Increment(digits);
    }
    // The first digit is never zero, so at least one digit remains.
    digits.erase(digits.find_last_not_of('0') + 1);
    const int k = static_cast<int>(digits.size());

    std::string text = negative ? "-" : "";
    // Plain digits are used for x from -3 to 15. 0.0001 has x = -3 and is written out, while
    // 0.00001 has x = -4 and becomes 1E-5; the exponent is x - 1 because one digit stands before
    // the mark.
    if (x > 15 || x < -3) {
        text += digits[0];
        if (k > 1) {
            text += mark;
            text += digits.substr(1);
        }
        text += 'E';
        text += std::to_string(x - 1);
    } else if (x <= 0) {
        text += '0';
        text += mark;
        text += std::string(-x, '0') + digits;
    } else if (k <= x) {
        // The digits end before the decimal point, so zeros fill the gap: 254 with x = 4 is 2540.
        // With x = 2 the last branch splits the same digits into 25.4.
        text += digits + std::string(x - k, '0');
    } else {
        text += digits.substr(0, x) + mark + digits.substr(x);
    }
    return text;
}

double DoubleFromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class Comparison {
public:
    void Check(Extended value) {
        ++checked_;
        const std::string expected = Reference(value, DecimalMark());
        const std::string actual = FormatReal(value);
        // The counter moves only on a mismatch, because the left side is tested first. Every
        // mismatch counts, but just the first ten are described.
        if (actual != expected && failures_++ < 10) {
            report_ << Bits(value) << ": " << actual << " expected " << expected << '\n';
        }
    }
    int Failures() const { return failures_; }
    int Checked() const { return checked_; }
    std::string Report() const { return report_.str(); }

private:
    int checked_ = 0;
    int failures_ = 0;
    std::ostringstream report_;
};

TEST(FormatRealPropertyTest, ReferenceAgreesOnTheDocumentedExamples) {
    // This is the double one step above the one nearest 0.3; the difference lies beyond the
    // fifteenth digit and disappears.
    EXPECT_EQ("0.3", Reference(DoubleFromBits(0x3FD3333333333334), '.'));
    EXPECT_EQ("1.00000000000001E15", Reference(1000000000000005.0, '.'));
    EXPECT_EQ("1E15", Reference(999999999999999.5, '.'));
    EXPECT_EQ("1E-5", Reference(DoubleFromBits(0x3EE4F8B588E368F1), '.'));
    EXPECT_EQ("-2,5E20", Reference(-2.5e20, ','));
}

TEST(FormatRealPropertyTest, RandomDoublesOfAllMagnitudes) {
    Comparison comparison;
    std::mt19937_64 random(15);
    for (int i = 0, count = PropertyCount(100000); i < count; ++i) {
        // Every exponent equally likely, subnormals included.
        std::uint64_t bits = random();
        // An exponent field of all ones means infinity or NaN, which Reference does not handle.
        if (((bits >> 52) & 0x7FF) == 0x7FF) {
            continue;
        }
        comparison.Check(DoubleFromBits(bits));
    }
    for (int i = 0, count = PropertyCount(200000); i < count; ++i) {
        // The magnitudes a board holds, 10^-6 to 10^20, and whole and half values.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<>(-6, 20)(random));
        const double value = (random() & 1) ? magnitude : -magnitude;
        comparison.Check(value);
        comparison.Check(std::trunc(value));
        // Cutting at quarters leaves short binary fractions: 2.8 becomes 2.75.
        comparison.Check(std::trunc(value * 4) / 4);
    }
    EXPECT_EQ(0, comparison.Failures()) << comparison.Report();
}

TEST(FormatRealPropertyTest, RandomExtendedValues) {
    Comparison comparison;
    std::mt19937_64 random(18);
    for (int i = 0, count = PropertyCount(100000); i < count; ++i) {
        // Setting the top bit makes the significand fill all 64 bits, so the value lies between
        // 2^exponent and twice that. The exponents run from -1200 to 1199, past both ends of the
        // double range.
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        const int exponent = static_cast<int>(random() % 2400) - 1200;
        comparison.Check(Scaled(significand, exponent - 63));
    }
    // Values this small expand to as many as some 11,500 digits, which makes each check far slower
    // than those above.
    for (int i = 0; i < 100; ++i) {
        // Out to both ends of the extended range.
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        const int exponent = static_cast<int>(random() % 32766) - 16382;
        comparison.Check(Scaled(significand, exponent - 63));
    }
    comparison.Check(SmallestExtended);
    comparison.Check(LargestExtended);
    EXPECT_EQ(0, comparison.Failures()) << comparison.Report();
}

TEST(FormatRealPropertyTest, ExactTiesAtTheEighteenthDigit) {
    // 19-digit whole numbers ending in 5 are exact in the extended real and lie
    // halfway between two 18-digit roundings; the sixteenth digit then decides.
    Comparison comparison;
    std::mt19937_64 random(19);
    for (int i = 0, count = PropertyCount(100000); i < count; ++i) {
        const std::uint64_t prefix = 100000000000000000 + random() % 900000000000000000;
        // Steer digits 16 to 18 to 499 or 500 half of the time.
        const std::uint64_t steered =
            (i % 2) ? prefix / 1000 * 1000 + 499 + (random() % 2) : prefix;
        // With 499 in digits 16 to 18, the final 5 is a tie on an odd digit and gives 500, so the
        // sixteenth digit becomes 5 and the fifteenth goes up. Rounding straight to 15 digits
        // would have seen a 4 and gone down. With 500 the tie stays at the even digit, and the
        // fifteenth goes up as well.
        comparison.Check(Scaled(steered * 10 + 5, 0));
        comparison.Check(-Scaled(steered * 10 + 5, 0));
    }
    EXPECT_EQ(0, comparison.Failures()) << comparison.Report();
}

TEST(FormatRealPropertyTest, WholeNumbersAroundTheLimitOfPlainDigits) {
    Comparison comparison;
    // 999999999999999 is the last whole number written in plain digits; from 10^15 on x is 16 and
    // the exponent form takes over.
    for (std::int64_t n = 1000000000000000 - 5000; n <= 1000000000000000 + 5000; ++n) {
        comparison.Check(static_cast<double>(n));
        comparison.Check(static_cast<double>(-n));
    }
    // The last power used is 10^18; the next one, 10^19, ends the loop and still fits 64 bits.
    for (std::uint64_t p = 1; p < 10000000000000000000u; p *= 10) {
        for (std::uint64_t n = p - 3; n <= p + 3; ++n) {
            comparison.Check(Scaled(n, 0));
        }
    }
    EXPECT_EQ(0, comparison.Failures()) << comparison.Report();
}

// The double overload takes shortcuts for small and for whole values; its
// text must be the extended real's: around each shortcut's edges (one and two
// digits, 2^53, 10^15), both zeros, both signs, halves, and random doubles.
TEST(FormatRealPropertyTest, TheDoubleOverloadWritesTheExtendedText) {
    int failures = 0;
    std::ostringstream report;
    const auto check = [&](double value) {
        char text[RealTextCapacity];
        // The call fills the buffer and returns the length before the string is built from both,
        // so no terminator is needed.
        const std::string actual(text, FormatRealInto(text, value));
        // The conversion selects the extended overload, which the tests above hold against
        // Reference.
        const std::string expected = FormatReal(Extended(value));
        if (actual != expected && failures++ < 10) {
            report << Bits(Extended(value)) << ": " << actual << " expected " << expected << '\n';
        }
    };
    std::vector<double> values = {
        0.0, -0.0, 0x1p53, 0x1p53 + 2, 1e15, 1e15 - 1, 1e15 + 2, 0x1p-1074, 1.7976931348623157e308};
    for (int n = -1000; n <= 1000; ++n) {
        values.push_back(n);
        values.push_back(n + 0.5);
        values.push_back(n * 0.01);
        // One step beside a whole number is where a shortcut for whole values could wrongly apply.
        // Next to 0 the step lands on the smallest subnormal, whose text is nothing like 0.
        values.push_back(std::nextafter(static_cast<double>(n), 200.0));
        values.push_back(std::nextafter(static_cast<double>(n), -200.0));
    }
    for (const double value : values) {
        check(value);
        check(-value);
    }
    std::mt19937_64 random(16);
    for (int i = 0, count = PropertyCount(100000); i < count; ++i) {
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<>(-3, 17)(random));
        check(magnitude);
        check(-std::trunc(magnitude));
    }
    EXPECT_EQ(0, failures) << report.str();
}

}  // namespace
}  // namespace padloom
