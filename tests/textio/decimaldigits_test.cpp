// The pieces under the number rules: rounding to the format, big integers and
// the 18-digit decimal, each with the examples of its header.
#include <gtest/gtest.h>

#include <cstdint>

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
    EXPECT_EQ(Bits(LargestExtended), Bits(RoundToExtended(false, twoTo64 - 1, 16320, true)));
    EXPECT_EQ("7FFF8000000000000000",
              Bits(RoundToExtended(false, (Wide{1} << 65) - 1, 16319, false)));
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

TEST(BigNumberTest, PowersOfFiveFromTheTable) {
    bool remainder = false;
    EXPECT_TRUE(BigNumber::Divide(FivePower(0), BigNumber(1), remainder) == 1);
    EXPECT_TRUE(BigNumber::Divide(FivePower(3), BigNumber(1), remainder) == 125);
    for (int power : {127, 128, 129, 1000, 4951}) {
        EXPECT_TRUE(BigNumber::Divide(FivePower(power), Power(5, power - 20), remainder) ==
                    Wide{95367431640625})
            << power;  // 5^20
        EXPECT_FALSE(remainder);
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
