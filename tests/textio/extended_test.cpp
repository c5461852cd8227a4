#include "textio/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

std::uint16_t ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void SetControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}

template <typename Failure>
std::string FailureMessage(auto operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.Message();
    }
    return "no failure";
}

TEST(ArithmeticTest, EstablishesSixtyFourBitPrecisionRoundingToNearest) {
    // 53-bit precision, rounding upwards: what a foreign library might leave behind.
    SetControlWord(0x0A7F);
    volatile Extended one = 1;
    volatile Extended three = 3;
    const Extended skewed = one / three;
    EstablishArithmetic();
    EXPECT_EQ(0x0300, ControlWord() & 0x0F00);
    EXPECT_EQ(0x003F, ControlWord() & 0x003F);
    const Extended third = one / three;
    EXPECT_EQ(0xAAAAAAAAAAAAAAABp-65L, third);
    EXPECT_NE(skewed, third);
}

TEST(ArithmeticTest, TheNumberRulesLeaveTheControlWordAsTheyFoundIt) {
    EstablishArithmetic();
    const std::uint16_t established = ControlWord();
    // Every path that could switch the rounding for a moment: library conversions,
    // truncation, the conversions to integers.
    FormatReal(0.1);
    FormatReal(1e100L);
    FormatReal(123456.0);
    ParseReal("1e500");
    ParseReal("12.5");
    TruncateToWhole(-2.5);
    TruncateToWhole(-2.5L);
    RoundToWhole(2.5L);
    StoreAsDouble(1e300L);
    EXPECT_EQ(established, ControlWord());
}

TEST(ArithmeticTest, LengthDivisorIsTheExtendedRealNearest254Tenths) {
    unsigned char bytes[10];
    std::memcpy(bytes, &LengthDivisor, sizeof bytes);
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    EXPECT_EQ(0xCB33333333333333u, significand);
    EXPECT_EQ(16383 + 4, signAndExponent);  // value = significand x 2^-59
    EXPECT_EQ(0xCB33333333333333p-59L, LengthDivisor);
}

TEST(StoreAsDoubleTest, RoundsASecondTimeTiesToEven) {
    // 1 + 2^-53 is halfway between two doubles: it goes to the even one.
    EXPECT_EQ(1.0, StoreAsDouble(1 + 0x1p-53L));
    EXPECT_EQ(1 + 0x1p-51, StoreAsDouble(1 + 0x3p-53L));
    EXPECT_EQ(1 + 0x1p-52, StoreAsDouble(1 + 0x1p-53L + 0x1p-63L));
    // A sum is rounded to the extended real first: the 2^-70 is lost there, so the
    // stored value is 1 and not the double nearest the exact sum, 1 + 2^-52.
    volatile Extended a = 1 + 0x1p-53L;
    volatile Extended b = 0x1p-70L;
    EXPECT_EQ(1.0, StoreAsDouble(a + b));
}

TEST(StoreAsDoubleTest, OverflowsAboveTheLargestDouble) {
    const double largest = std::numeric_limits<double>::max();
    const Extended halfway = 0x3FFFFFFFFFFFFFp970L;  // between the largest and 2^1024
    EXPECT_EQ(largest, StoreAsDouble(halfway - 0x1p960L));
    EXPECT_EQ(-largest, StoreAsDouble(-(halfway - 0x1p960L)));
    EXPECT_EQ(0.0, StoreAsDouble(1e-400L));  // underflow is no failure
    EXPECT_EQ(std::numeric_limits<double>::denorm_min(), StoreAsDouble(0x1p-1074L));
    for (Extended value :
         {halfway, -halfway, ParseReal("1e500"), ParseReal("-1e500"), ParseReal("1.8e308")}) {
        EXPECT_EQ("Floating point overflow",
                  FailureMessage<EOverflow>([&] { StoreAsDouble(value); }));
    }
    EXPECT_EQ(0x0300, ControlWord() & 0x0F00);
}

TEST(TruncateToWholeTest, DropsTheFractionTowardsZero) {
    EXPECT_EQ(2.0, TruncateToWhole(2.7));
    EXPECT_EQ(-2.0, TruncateToWhole(-2.7));
    EXPECT_EQ(5.0, TruncateToWhole(5.0));
    EXPECT_EQ(1e300, TruncateToWhole(1e300));
    EXPECT_TRUE(std::signbit(TruncateToWhole(-0.5)));
    EXPECT_EQ(0x1p62L, TruncateToWhole(0x1p62L + 0.5L));
    EXPECT_EQ(-99.0L, TruncateToWhole(-100 + 0x1p-57L));
    EXPECT_TRUE(std::signbit(TruncateToWhole(-0.999L)));
}

TEST(RoundToWholeTest, HalvesGoToTheEvenNeighbour) {
    const struct {
        Extended value;
        Whole whole;
    } cases[] = {
        {0.5L, 0},
        {1.5L, 2},
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {-0.5L, 0},
        {90.5L, 90},
        {91.5L, 92},
        {0.5L - 0x1p-65L, 0},
        {2.5L + 0x1p-62L, 3},
        {0x1p63L - 1, 9223372036854775807},
        {0x1p63L - 1.5L, 9223372036854775806},
        {-0x1p63L, -9223372036854775807 - 1},
        {ParseReal("9e18"), 9000000000000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.whole, RoundToWhole(c.value)) << static_cast<double>(c.value);
    }
}

TEST(RoundToWholeTest, FailsOutsideTheWholeRange) {
    for (Extended value : {0x1p63L, 0x1p63L - 0.5L, -0x1p63L - 1, ParseReal("1e19"),
                           ParseReal("-1e19"), ParseReal("1e500")}) {
        EXPECT_EQ("Invalid floating point operation",
                  FailureMessage<EInvalidOp>([&] { RoundToWhole(value); }))
            << static_cast<double>(value);
    }
    EXPECT_EQ(0x0300, ControlWord() & 0x0F00);
}

TEST(RoundToWholeTest, AWholeRotationIsWrittenFromItsDouble) {
    EXPECT_EQ("9E18", FormatReal(static_cast<double>(RoundToWhole(ParseReal("9e18")))));
    EXPECT_EQ("90", FormatReal(static_cast<double>(RoundToWhole(ParseReal("90.5")))));
    EXPECT_EQ("92", FormatReal(static_cast<double>(RoundToWhole(ParseReal("91.5")))));
}

// Divides a field the way the converter does: an integer field exactly, a real field
// as ParseReal delivered it, one rounding to the extended real.
Extended Quotient(std::string_view field, bool integer) {
    const Extended dividend =
        integer ? static_cast<Extended>(ParseInteger(field)) : ParseReal(field);
    return dividend / LengthDivisor;
}

TEST(QuotientTest, CutsTheStoredQuotientAndRoundsTheExtendedOne) {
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
        EXPECT_EQ(std::signbit(c.cut), std::signbit(cut)) << c.field;
        if (c.rounded) {
            EXPECT_EQ(*c.rounded, RoundToWhole(quotient)) << c.field;
        }
    }
    // The negative zero of -10 is written without its sign.
    EXPECT_EQ("0", FormatReal(TruncateToWhole(StoreAsDouble(Quotient("-10", true)))));
}

TEST(QuotientTest, AFarOutRealFailsWhenStored) {
    EXPECT_EQ("Floating point overflow",
              FailureMessage<EOverflow>([] { StoreAsDouble(Quotient("1e500", false)); }));
    EXPECT_EQ("'1e5000' is not a valid floating point value",
              FailureMessage<EConvertError>([] { Quotient("1e5000", false); }));
}

}  // namespace
}  // namespace padloom
