/*
 * Pins down the software extended real bit by bit: its arithmetic, encodings and comparisons, then
 * the ways out of it, to a double or to a whole number, and last the division by LengthDivisor
 * that chains these steps together. Results are mostly compared as the text of Bits, because
 * equality by value takes both zeros as the same and a NaN as unequal to itself. Expected failures
 * go through FailureMessage. The processor's rounding mode is state shared by the whole process,
 * so a test that changes it calls EstablishArithmetic before it ends.
 */
#include "textio/arithmetic/extended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/textio/extendedtesting.h"
#include "textio/arithmetic/decimaldigits.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

// Runs the operation and returns the message of the Failure it raises. An exception of another
// type is not caught and fails the test, so the caller checks type and text at once; an operation
// that finishes gives "no failure", which matches no expected message.
template <typename Failure>
std::string FailureMessage(auto operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.Message();
    }
    return "no failure";
}

TEST(ArithmeticTest, EstablishesRoundingToNearest) {
    std::fesetround(FE_UPWARD);  // what a foreign library might leave behind
    EstablishArithmetic();
    EXPECT_EQ(FE_TONEAREST, std::fegetround());
}

TEST(ArithmeticTest, TheExtendedRealIgnoresTheHardwareRounding) {
    // The same bits whatever the processor's rounding mode: the arithmetic is ours.
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        std::fesetround(mode);
        // The exact quotient continues the pattern AAAA without end, and the nearest value ends in
        // B. Rounding down or towards zero would end in A instead.
        EXPECT_EQ("3FFDAAAAAAAAAAAAAAAB", Bits(Extended(1) / Extended(3))) << mode;
        EXPECT_EQ("3FFBCCCCCCCCCCCCCCCD", Bits(ParseReal("0.1"))) << mode;
        EXPECT_EQ("0.1", FormatReal(0.1)) << mode;
        // 0x3p-54 is three quarters of the step between 1 and the next double, so the nearest
        // double is the upper one. Hardware rounding down would give 1.
        EXPECT_EQ(1 + 0x1p-52, StoreAsDouble(Extended(1.0) + Extended(0x3p-54))) << mode;
    }
    EstablishArithmetic();
}

TEST(ArithmeticTest, OperationsRoundOnceToNearestEven) {
    // Next to 1 the step is 2^-63 upwards but only 2^-64 downwards, so the ties lie at 1 + 2^-64
    // and 1 - 2^-65. Both go to 1, whose last bit is even. Adding 2^-64 twice still gives 1,
    // because each sum is rounded by itself and loses its addend, while adding 0x3p-64 at once is
    // one and a half steps and goes up to two.
    const struct {
        Extended actual;
        Extended expected;
    } cases[] = {
        // The examples of the header.
        {Extended(3) / Extended(4), 0.75},
        {Extended(1.0) / Extended(3), Scaled(0xAAAAAAAAAAAAAAAB, -65)},
        {Extended(1.0) + Extended(0x1p-64), 1.0},
        // A tie at the last bit goes to the even neighbour, anything more goes up.
        {Extended(1.0) + Extended(0x3p-64), Scaled(0x8000000000000002, -63)},
        {Extended(1.0) + Extended(0x1p-64) + Extended(0x1p-64), 1.0},
        {Extended(1.0) - Extended(0x1p-65), 1.0},
        {Extended(1.0) - Extended(0x3p-66), Scaled(0xFFFFFFFFFFFFFFFF, -64)},
        {Extended(0x1p64) + Extended(1.0), 0x1p64},
        {Extended(0x1p64) + Extended(3.0), Scaled(0x8000000000000002, 1)},
        {Extended(-2.5) + Extended(2.5), 0.0},
        {Scaled(1, -16000) * Extended(0x1p-1000), 0.0},  // far below the subnormals
        // Subnormals: the smallest, half of it (a tie, to the even zero), and more.
        {Scaled(1, -16382) / Extended(0x1p63), Scaled(1, -16445)},
        {Scaled(1, -16445) / Extended(2), 0.0},
        {Scaled(3, -16445) / Extended(4), Scaled(1, -16445)},
        {Scaled(3, -16445) / Extended(2), Scaled(2, -16445)},  // 1.5 units: to even
        {Scaled(5, -16445) / Extended(2), Scaled(2, -16445)},  // 2.5 units: to even
        {Extended(0x1p1023) * Extended(0x1p1023), Scaled(1, 2046)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(c.expected), Bits(c.actual));
    }
    // Beyond the range: an infinity, which StoreAsDouble turns into its failure.
    EXPECT_EQ("7FFF8000000000000000", Bits(LargestExtended * Extended(2)));
    EXPECT_EQ("FFFF8000000000000000", Bits(LargestExtended / Extended(-0.5)));
    // The last bit of the largest value is worth 2^16320, so 1e300 is far less than half of it and
    // is rounded away instead of causing an overflow.
    EXPECT_EQ(Bits(LargestExtended), Bits(LargestExtended + Extended(1e300)));
    EXPECT_TRUE((Extended(-2.5) + Extended(2.5)).SameBits(0.0));
    EXPECT_TRUE((Extended(-0.0) + Extended(-0.0)).SameBits(-0.0));
    // -2^-2000 is far too small for a double but an ordinary value here, so it keeps its sign
    // without becoming a zero.
    EXPECT_TRUE((Extended(-1) / Extended(0x1p1000) / Extended(0x1p1000)).Negative());
}

TEST(ArithmeticTest, DoublesAndIntegersConvertExactly) {
    EXPECT_EQ("3FFF8000000000000000", Bits(1.0));
    EXPECT_EQ("BFFF8000000000000000", Bits(-1));
    // Thirty-one one-bits move to the top of the significand, and the exponent field is 16383 +
    // 30, or 401D.
    EXPECT_EQ("401DFFFFFFFE00000000", Bits(2147483647));
    EXPECT_EQ("C01E8000000000000000", Bits(-2147483647 - 1));
    EXPECT_EQ("80000000000000000000", Bits(-0.0));
    // A double's subnormal becomes a normal number here: 2^-1074 has the exponent field 16383 -
    // 1074, or 3BCD, with the top bit of the significand set.
    EXPECT_EQ("3BCD8000000000000000", Bits(std::numeric_limits<double>::denorm_min()));
    EXPECT_EQ("3C00FFFFFFFFFFFFF000", Bits(0x0.FFFFFFFFFFFFFp-1022));  // largest subnormal
    EXPECT_EQ("43FEFFFFFFFFFFFFF800", Bits(std::numeric_limits<double>::max()));
    EXPECT_EQ(0x1p-1074, StoreAsDouble(std::numeric_limits<double>::denorm_min()));
}

// The top bit of the significand is stored, not implied, so it can contradict the exponent. It
// must be set for every nonzero exponent field, infinities and NaNs included, and clear for a zero
// field.
TEST(ArithmeticTest, OnlyCanonicalEncodingsAreValues) {
    const struct {
        std::uint16_t signAndExponent;
        std::uint64_t significand;
    } refused[] = {
        {0x3FFF, 0},                   // an unnormal zero: a quotient shifted by 64
        {0x3FFF, 0x4000000000000000},  // an unnormal
        {0xC001, 1},
        {0x0000, 0x8000000000000000},  // a pseudo-denormal
        {0x8000, 0xC000000000000000},
        {0x7FFF, 0},                   // a pseudo-infinity
        {0xFFFF, 0x4000000000000000},  // a pseudo-NaN
    };
    for (const auto& c : refused) {
        // The test passes whichever of these steps raises the exception; what matters is that no
        // result comes out of a malformed encoding.
        EXPECT_THROW(
            {
                const Extended value = Extended::FromBits(c.signAndExponent, c.significand);
                static_cast<void>(value / Extended(3));
                static_cast<void>(RoundTo18Digits(value));
            },
            std::invalid_argument)
            << std::hex << c.signAndExponent << ' ' << c.significand;
    }
    const struct {
        std::uint16_t signAndExponent;
        std::uint64_t significand;
    } accepted[] = {
        {0x0000, 0},
        {0x8000, 0},  // the zeros
        {0x0000, 1},
        {0x0000, 0x7FFFFFFFFFFFFFFF},  // subnormals
        {0x0001, 0x8000000000000000},
        {0x7FFE, ~std::uint64_t{0}},
        {0x7FFF, 0x8000000000000000},
        {0xFFFF, 0xC000000000000000},  // infinity, NaN
    };
    for (const auto& c : accepted) {
        // Accepted bits come back unchanged, including the sign of a zero and the payload of a
        // NaN.
        const Extended value = Extended::FromBits(c.signAndExponent, c.significand);
        EXPECT_EQ(c.signAndExponent, value.SignAndExponent());
        EXPECT_EQ(c.significand, value.Significand());
    }
}

TEST(ArithmeticTest, ComparesByValue) {
    EXPECT_EQ(Extended(0.0), Extended(-0.0));
    EXPECT_LT(Extended(-1), Extended(-0.5));
    EXPECT_LT(Extended(-0.5), Extended(0.0));
    // 2^-16445 against 2^-1074: the comparison has to work on the extended values, since as a
    // double the left side would be zero.
    EXPECT_LT(SmallestExtended, Extended(0x1p-1074));
    EXPECT_GT(LargestExtended, Extended(std::numeric_limits<double>::max()));
    const Extended nan = Extended(0.0) / Extended(0.0);
    EXPECT_TRUE(nan.IsNaN());
    EXPECT_FALSE(nan == nan);
}

TEST(ArithmeticTest, LengthDivisorIsTheExtendedRealNearest254Tenths) {
    EXPECT_EQ(0xCB33333333333333u, LengthDivisor.Significand());
    // 25.4 lies between 2^4 and 2^5, which gives the 4 above the bias 16383. The 64-bit
    // significand has 63 bits after its first, so its unit is 2^(4 - 63).
    EXPECT_EQ(16383 + 4, LengthDivisor.SignAndExponent());  // value = significand x 2^-59
    EXPECT_EQ(Bits(Scaled(0xCB33333333333333, -59)), Bits(LengthDivisor));
    // 25.4 lies between it and the next extended real up, nearer to it.
    EXPECT_EQ(Bits(LengthDivisor), Bits(ParseReal("25.4")));
}

TEST(StoreAsDoubleTest, RoundsASecondTimeTiesToEven) {
    // 1 + 2^-53 is halfway between two doubles: it goes to the even one.
    EXPECT_EQ(1.0, StoreAsDouble(Extended(1) + Extended(0x1p-53)));
    // One and a half steps above 1 is halfway between an odd and an even double; the even one, two
    // steps up, wins.
    EXPECT_EQ(1 + 0x1p-51, StoreAsDouble(Extended(1) + Extended(0x3p-53)));
    // 0x401 units of 2^-63 are 2^-53 + 2^-63, a single extended unit past halfway, and that is
    // enough to round up to the next double.
    EXPECT_EQ(1 + 0x1p-52, StoreAsDouble(Scaled(0x8000000000000401, -63)));
    // A sum is rounded to the extended real first: the 2^-70 is lost there, so the
    // stored value is 1 and not the double nearest the exact sum, 1 + 2^-52.
    const Extended a = Extended(1) + Extended(0x1p-53);
    // Half the last bit of a is 2^-64, so 2^-70 cannot change the sum.
    const Extended b = 0x1p-70;
    EXPECT_EQ(1.0, StoreAsDouble(a + b));
}

TEST(StoreAsDoubleTest, OverflowsAboveTheLargestDouble) {
    const double largest = std::numeric_limits<double>::max();
    // The largest double is 2^1024 - 2^971, and this value is 2^1024 - 2^970, exact in 54 bits. A
    // tie goes to the even side, which here is 2^1024, so halfway itself already overflows.
    const Extended halfway = Scaled(0x3FFFFFFFFFFFFF, 970);  // between the largest and 2^1024
    // At this size one extended unit is 2^960, so this is the last value below halfway and still
    // rounds to the largest double.
    EXPECT_EQ(largest, StoreAsDouble(halfway - Extended(0x1p960)));
    EXPECT_EQ(-largest, StoreAsDouble(-(halfway - Extended(0x1p960))));
    EXPECT_EQ(0.0, StoreAsDouble(Scaled(0x95FE7E07C91EFAFA, -1392)));  // underflow is no failure
    EXPECT_EQ(std::numeric_limits<double>::denorm_min(), StoreAsDouble(0x1p-1074));
    for (Extended value :
         {halfway, -halfway, ParseReal("1e500"), ParseReal("-1e500"), ParseReal("1.8e308")}) {
        EXPECT_EQ("Floating point overflow",
                  FailureMessage<EOverflow>([&] { StoreAsDouble(value); }));
    }
}

TEST(TruncateToWholeTest, DropsTheFractionTowardsZero) {
    EXPECT_EQ(2.0, TruncateToWhole(2.7));
    EXPECT_EQ(-2.0, TruncateToWhole(-2.7));
    EXPECT_EQ(5.0, TruncateToWhole(5.0));
    EXPECT_EQ(1e300, TruncateToWhole(1e300));
    // Comparing with 0.0 would pass for either zero; only the sign bit shows that a negative value
    // was cut to a negative zero.
    EXPECT_TRUE(std::signbit(TruncateToWhole(-0.5)));
    // This is 2^62 + 0.5, whose fraction is just the lowest bit of the significand.
    EXPECT_EQ(Bits(0x1p62), Bits(TruncateToWhole(Scaled(0x8000000000000001, -1))));
    // One extended unit above -100 must be cut to -99. A rounding on the way would give -100.
    EXPECT_EQ(Bits(-99), Bits(TruncateToWhole(Extended(-100) + Extended(0x1p-57))));
    EXPECT_EQ(Bits(-0.0), Bits(TruncateToWhole(Extended(-0.999))));
    EXPECT_EQ(Bits(-0.0), Bits(TruncateToWhole(-SmallestExtended)));
    EXPECT_EQ(Bits(LargestExtended), Bits(TruncateToWhole(LargestExtended)));
    EXPECT_EQ(Bits(-2.0), Bits(TruncateToWhole(Extended(-2.7))));
}

TEST(RoundToWholeTest, HalvesGoToTheEvenNeighbour) {
    // The scaled entries sit one unit beside a tie or at the edge of the range. 0xFFFFFFFFFFFFFFFF
    // x 2^-65 is just under 0.5 and gives 0; 0xA000000000000001 x 2^-62 is just over 2.5 and gives
    // 3, not the even 2. 0xFFFFFFFFFFFFFFFD x 2^-1 is 2^63 - 1.5, a tie that goes to the even 2^63
    // - 2.
    const struct {
        Extended value;
        Whole whole;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-0.5, 0},
        {90.5, 90},
        {91.5, 92},
        {Scaled(0xFFFFFFFFFFFFFFFF, -65), 0},
        {Scaled(0xA000000000000001, -62), 3},
        {Scaled(0x7FFFFFFFFFFFFFFF, 0), 9223372036854775807},
        {Scaled(0xFFFFFFFFFFFFFFFD, -1), 9223372036854775806},
        {-0x1p63, -9223372036854775807 - 1},
        {Scaled(3, -16445), 0},
        {Scaled(0xFFFFFFFFFFFFFFFF, -64), 1},
        {ParseReal("9e18"), 9000000000000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.whole, RoundToWhole(c.value)) << Bits(c.value);
    }
}

TEST(RoundToWholeTest, FailsOutsideTheWholeRange) {
    // The range is judged after rounding: 2^63 - 0.5 is below the limit, but its tie goes to 2^63,
    // which no longer fits. Below zero the first value refused is -2^63 - 1, as -2^63 itself is a
    // Whole.
    for (Extended value :
         {Extended(0x1p63), Scaled(0xFFFFFFFFFFFFFFFF, -1), -Scaled(0x8000000000000001, 0),
          ParseReal("1e19"), ParseReal("-1e19"), ParseReal("1e500")}) {
        EXPECT_EQ("Invalid floating point operation",
                  FailureMessage<EInvalidOp>([&] { RoundToWhole(value); }))
            << Bits(value);
    }
}

TEST(RoundToWholeTest, AWholeRotationIsWrittenFromItsDouble) {
    // 9e18 has few enough significant bits for the double to hold it exactly, so the detour
    // through the double changes no digit.
    EXPECT_EQ("9E18", FormatReal(static_cast<double>(RoundToWhole(ParseReal("9e18")))));
    EXPECT_EQ("90", FormatReal(static_cast<double>(RoundToWhole(ParseReal("90.5")))));
    EXPECT_EQ("92", FormatReal(static_cast<double>(RoundToWhole(ParseReal("91.5")))));
}

// Divides a field the way the converter does: an integer field exactly, a real field
// as ParseReal delivered it, one rounding to the extended real.
Extended Quotient(std::string_view field, bool integer) {
    const Extended dividend = integer ? Extended(ParseInteger(field)) : ParseReal(field);
    return dividend / LengthDivisor;
}

TEST(QuotientTest, CutsTheStoredQuotientAndRoundsTheExtendedOne) {
    // One quotient is used in two ways: stored as a double and then cut, or rounded directly from
    // the extended real. They differ once the fraction passes one half: 126 gives 4.96, cut to 4
    // but rounded to 5. 38 and 39 lie on either side of 1.5, so both are cut to 1 while they round
    // to 1 and 2. The entries with a real field have no rounded value to compare.
    const struct {
        std::string_view field;
        bool integer;
        double stored;
        std::string_view storedText;
        double cut;
        std::optional<Whole> rounded;
    } cases[] = {
        {"254", true, 10, "10", 10, 10},
        {"2540", true, 100, "100", 100, 100},
        {"127", true, 5, "5", 5, 5},
        {"126", true, 0x9EBD7AF5EBD7Bp-49, "4.96062992125984", 4, 5},
        {"38", true, 0x5FBF7EFDFBF7Fp-50, "1.49606299212598", 1, 1},
        {"39", true, 0x6244891224489p-50, "1.53543307086614", 1, 2},
        {"-30", true, -0x12E5CB972E5CB9p-52, "-1.18110236220472", -1, -1},
        {"-10", true, -0x193264C993264Dp-54, "-0.393700787401575", -0.0, 0},
        {"12.7", false, 0.5, "0.5", 0, std::nullopt},
        {"76.2", false, 3, "3", 3, std::nullopt},
        {"-25.4", false, -1, "-1", -1, std::nullopt},
        {"2539.99", false, 0x18FFF98CB2FF99p-46, "99.9996062992126", 99, std::nullopt},
    };
    for (const auto& c : cases) {
        const Extended quotient = Quotient(c.field, c.integer);
        const double stored = StoreAsDouble(quotient);
        EXPECT_EQ(c.stored, stored) << c.field;
        EXPECT_EQ(c.storedText, FormatReal(stored)) << c.field;
        const double cut = TruncateToWhole(stored);
        EXPECT_EQ(c.cut, cut) << c.field;
        // -10 is cut to a negative zero, which the comparison above cannot tell from 0.
        EXPECT_EQ(std::signbit(c.cut), std::signbit(cut)) << c.field;
        if (c.rounded) {
            EXPECT_EQ(*c.rounded, RoundToWhole(quotient)) << c.field;
        }
    }
    // The negative zero of -10 is written without its sign.
    EXPECT_EQ("0", FormatReal(TruncateToWhole(StoreAsDouble(Quotient("-10", true)))));
}

TEST(QuotientTest, AFarOutRealFailsWhenStored) {
    // 1e500 is within the extended range, so parsing and dividing succeed and only the step to a
    // double fails.
    EXPECT_EQ("Floating point overflow",
              FailureMessage<EOverflow>([] { StoreAsDouble(Quotient("1e500", false)); }));
    // 1e5000 is beyond even the extended range, so the parser refuses the text itself, with
    // another exception type, before any division.
    EXPECT_EQ("'1e5000' is not a valid floating point value",
              FailureMessage<EConvertError>([] { Quotient("1e5000", false); }));
}

}  // namespace
}  // namespace padloom
