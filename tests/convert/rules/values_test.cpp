#include "convert/rules/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

TEST(Values, TheLayerMap) {
    struct Case {
        Integer listing;
        bool mapped;
        double pcb;
    } const cases[] = {
        {2, true, 16},  {16, true, 1},   {20, true, 17}, {21, true, 17},  {0, false, -1},
        {1, false, -1}, {17, false, -1}, {3, false, -1}, {-2, false, -1}, {34, false, -1},
    };
    for (const Case& c : cases) {
        double pcb = -1;
        EXPECT_EQ(c.mapped, MapLayer(c.listing, pcb)) << c.listing;
        EXPECT_EQ(c.pcb, pcb) << c.listing;
    }
}

TEST(Values, LengthsAreCutOrRounded) {
    struct Case {
        const char* field;
        bool real;
        double cut;
        double rounded;
    } const cases[] = {
        {"254", false, 10, 10},
        {"2540", false, 100, 100},
        {"127", false, 5, 5},
        {"126", false, 4, 5},
        {"38", false, 1, 1},
        {"39", false, 1, 2},
        {"-30", false, -1, -1},
        {"-10", false, -0.0, 0},
        {"12.7", true, 0, NAN},  // a half: never rounded
        {"76.2", true, 3, 3},
        {"-25.4", true, -1, -1},
        {"2539.99", true, 99, 100},
        // just below 25.4: the extended quotient lies below 1, the double it is
        // stored as is 1, and the cut is made on the double
        {"25.39999999999999999", true, 1, 1},
    };
    for (const Case& c : cases) {
        const Extended dividend = c.real ? ParseReal(c.field) : IntegerValue(c.field);
        const double cut = CutLength(dividend);
        EXPECT_EQ(c.cut, cut) << c.field;
        EXPECT_EQ(std::signbit(c.cut), std::signbit(cut)) << c.field;
        if (!std::isnan(c.rounded)) {
            EXPECT_EQ(c.rounded, RoundedLength(dividend)) << c.field;
        }
    }
}

TEST(Values, AnIntegerFieldCutsToTheSameWhole) {
    // Around the whole quotients and at the ends of the range, where a wrong
    // shortcut would show first; -10 is the negative zero, written "0".
    const char* const fields[] = {
        "0",   "254", "253", "255",  "-254",       "-253",        "-10",       "-25",
        "-26", "127", "126", "1270", "2147483647", "-2147483648", "$7FFFFFFF", "-$80000000"};
    for (const char* field : fields) {
        const double cut = CutLength(IntegerValue(field));
        EXPECT_EQ(FormatReal(cut), FormatInteger(CutIntegerLength(field))) << field;
    }
    EXPECT_THROW(CutIntegerLength("1.5"), EConvertError);
}

TEST(Values, RotationsRoundTheValueAsDelivered) {
    struct Case {
        const char* field;
        double rotation;
    } const cases[] = {
        {"90.5", 90},
        {"91.5", 92},
        {"-2.5", -2},
        {"180", 180},
        {"9e18", 9e18},
        // above one half only in the extended real: a double between would give 0
        {"0.50000000000000001", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rotation, Rotation(ParseReal(c.field))) << c.field;
    }
    EXPECT_THROW(Rotation(ParseReal("1e19")), EInvalidOp);
}

TEST(Values, AnglesAndSumsAreStoredAsDoubles) {
    EXPECT_EQ(45.5, Angle(ParseReal("45.5")));
    EXPECT_EQ(0.1, Angle(ParseReal("0.1")));
    EXPECT_THROW(Angle(ParseReal("1e500")), EOverflow);
    EXPECT_EQ(15, Sum(10, 5));
    EXPECT_FALSE(std::signbit(Sum(-0.0, 0.0)));
    EXPECT_THROW(Sum(1.7e308, 1.7e308), EOverflow);
}

// Sum adds small wholes as doubles; it must give the extended sum's bits for
// every pair: zeros of both signs, wholes on either side of 2^52, halves and
// fractions, and values far beyond (which overflow alike).
TEST(Values, SumsGiveTheBitsOfTheExtendedSum) {
    const auto same = [](double a, double b) {
        const double plain = SumPlain(a, b);
        const double fast = Sum(a, b);
        EXPECT_EQ(std::signbit(plain), std::signbit(fast)) << a << " + " << b;
        EXPECT_TRUE(plain == fast || (std::isnan(plain) && std::isnan(fast)))
            << a << " + " << b << " = " << fast << ", extended " << plain;
    };
    const double edge = 0x1p52;
    // 2^70 + (2^17 + 1) rounds to 2^70 through the extended sum (a tie there)
    // and up when added as doubles: a small whole and a large one go the
    // extended way.
    const double values[] = {0.0,        -0.0,       1,
                             -1,         0.5,        -2.5,
                             3265,       -3265,      edge - 1,
                             edge,       edge + 1,   -(edge - 1),
                             -edge,      0x1p53 - 1, 0x1p53,
                             0x1p53 + 2, 1e300,      1.7e308,
                             -1.7e308,   0x1p-1074,  std::nextafter(edge, 0.0),
                             0x1p70,     0x1p17 + 1, -(0x1p17 + 1)};
    for (const double a : values) {
        for (const double b : values) {
            if (std::fabs(a) >= 1e308 && std::fabs(b) >= 1e308 && a == b) {
                EXPECT_THROW(Sum(a, b), EOverflow);
                continue;
            }
            same(a, b);
        }
    }
    std::mt19937_64 random(52);
    for (int i = 0; i < 200000; ++i) {
        // Wholes up to 54 bits, so that both paths and their boundary are met.
        const auto whole = [&] {
            const auto bits = static_cast<std::int64_t>(random() >> (10 + random() % 54));
            return static_cast<double>(random() & 1 ? -bits : bits);
        };
        same(whole(), whole());
        same(whole(), whole() + 0.25);
    }
}

}  // namespace
}  // namespace padloom
