// The pieces under the number rules: rounding to the format, big integers and
// the 18-digit decimal, each with the examples of its header.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "tests/textio/extendedtesting.h"
#include "textio/arithmetic/bignumber.h"
#include "textio/arithmetic/decimaldigits.h"
#include "textio/arithmetic/extendedparts.h"

namespace padloom {
namespace {

TEST(RoundToExtendedTest, RoundsOnceWithTheStickyPartAsATieBreaker) {
    const Wide twoTo64 = Wide{1} << 64;
    EXPECT_EQ(Bits(0.75), Bits(RoundToExtended(false, 3, -2, false)));
    EXPECT_EQ(Bits(0x1p64), Bits(RoundToExtended(false, twoTo64 + 1, 0, false)));
    EXPECT_EQ(Bits(Scaled(0x8000000000000001, 1)),
              Bits(RoundToExtended(false, twoTo64 + 1, 0, true)));
    EXPECT_EQ(Bits(-0.0), Bits(RoundToExtended(true, 0, 0, false)));
    // A subnormal result and a carry from the subnormals into the normals.
    EXPECT_EQ(Bits(Scaled(1, -16445)), Bits(RoundToExtended(false, 3, -16447, false)));
    EXPECT_EQ(Bits(Scaled(1, -16382)),
              Bits(RoundToExtended(false, (Wide{1} << 64) - 1, -16446, false)));
    // The largest value with something more stays; halfway above it is beyond the range.
    EXPECT_EQ(Bits(LargestExtended),
              Bits(RoundToExtended(false, (Wide{1} << 65) - 2, 16319, true)));
    EXPECT_EQ("7FFF8000000000000000",
              Bits(RoundToExtended(false, (Wide{1} << 65) - 1, 16319, false)));
}

TEST(RoundToExtendedTest, AStickyPartNeedsMoreThan64Bits) {
    // Beside 64 bits or fewer, how much the sticky part stands for would decide
    // the rounding, not only a tie.
    EXPECT_THROW(RoundToExtended(false, 3, 0, true), std::invalid_argument);
    EXPECT_THROW(RoundToExtended(false, (Wide{1} << 64) - 1, 16320, true), std::invalid_argument);
    EXPECT_THROW(RoundToExtended(false, 0, 0, true), std::invalid_argument);
    EXPECT_EQ(Bits(0x1p64), Bits(RoundToExtended(false, Wide{1} << 64, 0, true)));
}

TEST(RoundToExtendedTest, BitLengthCountsSignificantBits) {
    EXPECT_EQ(0, BitLength(0));
    EXPECT_EQ(1, BitLength(1));
    EXPECT_EQ(65, BitLength(Wide{1} << 64));
    EXPECT_EQ(128, BitLength(~Wide{0}));
}

BigNumber Power(int base, int exponent) {
    BigNumber value(1);
    for (int i = 0; i < exponent; ++i) {
        value.MultiplyAdd(static_cast<std::uint32_t>(base), 0);
    }
    return value;
}

TEST(BigNumberTest, DividesWithASmallQuotient) {
    bool remainder = false;
    EXPECT_TRUE(BigNumber::Divide(BigNumber(7), BigNumber(2), remainder) == 3);
    EXPECT_TRUE(remainder);
    const Wide ten20 = Wide{100000000000000000} * 1000;
    EXPECT_TRUE(BigNumber::Divide(Power(10, 40), Power(10, 20), remainder) == ten20);
    EXPECT_FALSE(remainder);
    // A divisor of many limbs, the quotient's estimate corrected: (10^300 + 1) / 10^280.
    BigNumber dividend = Power(10, 300);
    dividend.MultiplyAdd(1, 1);
    EXPECT_TRUE(BigNumber::Divide(dividend, Power(10, 280), remainder) == ten20);
    EXPECT_TRUE(remainder);
}

// A number of up to four 32-bit limbs, the most significant first.
BigNumber FromLimbs(std::initializer_list<std::uint32_t> limbs) {
    Wide value = 0;
    for (std::uint32_t limb : limbs) {
        value = (value << 32) | limb;
    }
    return BigNumber(value);
}

TEST(BigNumberTest, DividesWhenTheEstimatedDigitIsOneTooLarge) {
    // Digits estimated from the top limbs pass their check yet are one too large;
    // subtracting that multiple goes below zero and the divisor is added back.
    const struct {
        BigNumber dividend;
        BigNumber divisor;
        Wide quotient;
        bool remainder;
    } cases[] = {
        {FromLimbs({0x80000000, 0, 0xFFFFFFFE, 0}), FromLimbs({0x80000000, 0, 0xFFFFFFFF}),
         0xFFFFFFFF, true},
        {FromLimbs({0x7FFFFFFF, 0x80000000, 0, 0}), FromLimbs({0x80000000, 0, 1}), 0xFFFFFFFE,
         true},
    };
    for (const auto& c : cases) {
        bool remainder = !c.remainder;
        EXPECT_TRUE(BigNumber::Divide(c.dividend, c.divisor, remainder) == c.quotient);
        EXPECT_EQ(c.remainder, remainder);
    }
}

// The sticky bit of the slow paths: whether any bit below a position is set,
// at and across limb bounds and beyond the top.
TEST(BigNumberTest, TellsWhetherAnyBitBelowAPositionIsSet) {
    const Wide bit40 = Wide{1} << 40;
    const struct {
        Wide value;
        int position;
        bool any;
    } cases[] = {
        {bit40, 40, false},
        {bit40, 41, true},
        {bit40, 32, false},
        {bit40, 64, true},
        {bit40, 200, true},
        {1, 0, false},
        {1, 1, true},
        {1, 32, true},
        {0x80000000, 31, false},
        {0x80000000, 32, true},
        {Wide{1} << 64 | 1, 1, true},
        {Wide{1} << 64, 64, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BigNumber(c.value).AnyBitBelow(c.position), c.any)
            << BitLength(c.value) << " bits, below " << c.position;
    }
    EXPECT_FALSE(BigNumber().AnyBitBelow(100));
}

// Products and multiples keep no zero limb on top: lengths and divisions read
// the top limb as the number's highest.
TEST(BigNumberTest, KeepsNoZeroLimbOnTop) {
    const BigNumber ten = BigNumber(5) * BigNumber(2);  // two limbs made, one kept
    EXPECT_EQ(4, ten.BitLength());
    bool remainder = true;
    EXPECT_TRUE(BigNumber::Divide(Power(10, 30), ten, remainder) ==
                Wide{1000000000000000000} * 100000000000);
    EXPECT_FALSE(remainder);
    BigNumber zero(12345);
    zero.MultiplyAdd(0, 0);
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(0, zero.BitLength());
}

TEST(BigNumberTest, PowersOfFiveFromTheTable) {
    bool remainder = false;
    EXPECT_TRUE(BigNumber::Divide(FivePower(0), BigNumber(1), remainder) == 1);
    EXPECT_TRUE(BigNumber::Divide(FivePower(3), BigNumber(1), remainder) == 125);
    for (int power : {127, 128, 129, 1000, 4951, 16561, 16700}) {
        EXPECT_TRUE(BigNumber::Divide(FivePower(power), Power(5, power - 20), remainder) ==
                    Wide{95367431640625})
            << power;  // 5^20
        EXPECT_FALSE(remainder);
    }
}

TEST(RoundTo18DigitsTest, TakesOnlyAPositiveFiniteValue) {
    const Extended infinity = Extended(1.0) / Extended(0.0);
    for (Extended value : {Extended(0.0), Extended(-0.0), Extended(-1), -SmallestExtended, infinity,
                           infinity - infinity}) {
        EXPECT_THROW(RoundTo18Digits(value), std::invalid_argument) << Bits(value);
    }
}

TEST(RoundTo18DigitsTest, RoundsTiesToEvenAndCarries) {
    const struct {
        Extended magnitude;
        std::uint64_t digits;
        int exponent;
    } cases[] = {
        {12.5, 125000000000000000, 2},
        {0.1, 100000000000000006, 0},
        {SmallestExtended, 364519953188247460, -4950},
        {Scaled(0x1BC16D674EC7FFFF, -1), 100000000000000000, 19},  // 10^18 - 0.5
        {LargestExtended, 118973149535723177, 4933},
        {1e-300, 100000000000000003, -299},
    };
    for (const auto& c : cases) {
        const Rounded18 rounded = RoundTo18Digits(c.magnitude);
        EXPECT_EQ(c.digits, rounded.digits) << Bits(c.magnitude);
        EXPECT_EQ(c.exponent, rounded.exponent) << Bits(c.magnitude);
    }
}

}  // namespace
}  // namespace padloom
