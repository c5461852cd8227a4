#include "convert/rules/values.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace padloom
