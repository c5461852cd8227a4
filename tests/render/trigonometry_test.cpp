#include "render/trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "tests/textio/propertyscale.h"

namespace padloom {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Equal as bits: the zeros' signs count.
::testing::AssertionResult SameDouble(double expected, double actual) {
    std::uint64_t a, b;
    std::memcpy(&a, &expected, sizeof a);
    std::memcpy(&b, &actual, sizeof b);
    if (a == b || (std::isnan(expected) && std::isnan(actual))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

TEST(TrigonometryTest, CommentExamples) {
    EXPECT_TRUE(SameDouble(1, SinDegrees(90)));
    EXPECT_TRUE(SameDouble(-0.0, SinDegrees(-180)));
    EXPECT_TRUE(SameDouble(0, CosDegrees(270)));
    EXPECT_TRUE(SameDouble(0.5, SinDegrees(30)));
    EXPECT_TRUE(SameDouble(0.7071067811865476, CosDegrees(45)));
    EXPECT_TRUE(SameDouble(SinDegrees(280), SinDegrees(1e22)));
    EXPECT_TRUE(std::isnan(SinDegrees(Infinity)));
}

TEST(TrigonometryTest, MultiplesOfNinetyAreExact) {
    struct Case {
        double degrees, sine, cosine;
    };
    // 90 * 2^70 is a whole number of turns; the sines' zeros carry the angle's
    // sign, the cosines' zeros are +0.
    const Case cases[] = {
        {0, 0, 1},    {-0.0, -0.0, 1},   {90, 1, 0},          {180, 0, -1},
        {270, -1, 0}, {360, 0, 1},       {-90, -1, 0},        {-180, -0.0, -1},
        {-270, 1, 0}, {-360, -0.0, 1},   {450, 1, 0},         {-630, 1, 0},
        {720, 0, 1},  {90000180, 0, -1}, {0x1p70 * 90, 0, 1}, {-0x1p70 * 90, -0.0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameDouble(c.sine, SinDegrees(c.degrees))) << "sin " << c.degrees;
        EXPECT_TRUE(SameDouble(c.cosine, CosDegrees(c.degrees))) << "cos " << c.degrees;
    }
}

TEST(TrigonometryTest, NotANumberForInfinityAndNotANumber) {
    for (const double degrees : {Infinity, -Infinity, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(SinDegrees(degrees))) << degrees;
        EXPECT_TRUE(std::isnan(CosDegrees(degrees))) << degrees;
    }
}

// Angles far beyond a turn are reduced exactly: the residues are worked out
// by hand (10^22 = 2^22 5^22 is 0 modulo 8 and 10 modulo 45; 2^70 is 0
// modulo 8 and 2^10 = 34 modulo 45, since 2^12 = 1 modulo 45).
TEST(TrigonometryTest, HugeAnglesAreReducedExactly) {
    struct Case {
        double degrees, same;
    };
    const Case cases[] = {{1e22, 280},           {-1e22, -280},
                          {0x1p70, 304},         {0x1p70 + 0x1p18, 8},  // 2^18 = 64 + 728 * 360
                          {1e22 + 0x1p21, 72},                          // 2^21 = 152 + 5825 * 360
                          {12345678.25, 198.25},                        // 12345480 = 34293 * 360
                          {-7200000.5, -0.5}};
    for (const Case& c : cases) {
        EXPECT_TRUE(SameDouble(SinDegrees(c.same), SinDegrees(c.degrees))) << "sin " << c.degrees;
        EXPECT_TRUE(SameDouble(CosDegrees(c.same), CosDegrees(c.degrees))) << "cos " << c.degrees;
    }
}

// The true value in long double (64 bits or more): the angle brought to
// within 45 degrees of a quarter exactly (the difference of a double below
// 360 and a multiple of 90 fits 64 bits), then the C library's sinl and cosl.
struct Reference {
    long double sine, cosine;
};

Reference TrueValues(double degrees) {
    constexpr long double Pi = 3.14159265358979323846264338327950288419716939937510L;
    const long double turn = std::fmod(static_cast<long double>(degrees), 360.0L);
    const long double quarter = std::nearbyint(turn / 90);
    const long double radians = (turn - 90 * quarter) * (Pi / 180);
    const long double s = std::sin(radians), c = std::cos(radians);
    switch ((static_cast<int>(quarter) % 4 + 4) % 4) {
        case 0:
            return {s, c};
        case 1:
            return {c, -s};
        case 2:
            return {-s, -c};
        default:
            return {-c, s};
    }
}

// How far a double is from the true value, in units of the last place of the
// double nearest the true value.
double UlpsOff(double value, long double truth) {
    const double nearest = static_cast<double>(truth);
    const int exponent = nearest == 0 ? -1074 : std::max(std::ilogb(nearest) - 52, -1074);
    return static_cast<double>(std::fabs(static_cast<long double>(value) - truth) /
                               std::ldexp(1.0L, exponent));
}

void ExpectAccurate(double degrees, double& worst) {
    const Reference truth = TrueValues(degrees);
    const double sineOff = UlpsOff(SinDegrees(degrees), truth.sine);
    const double cosineOff = UlpsOff(CosDegrees(degrees), truth.cosine);
    EXPECT_LT(sineOff, 1) << "sin " << degrees;
    EXPECT_LT(cosineOff, 1) << "cos " << degrees;
    worst = std::max({worst, sineOff, cosineOff});
}

TEST(TrigonometryTest, WithinOneUnitInTheLastPlace) {
    std::mt19937_64 random(24);
    double worst = 0;
    std::uniform_real_distribution<double> turns(-720, 720);
    for (int i = 0; i < PropertyCount(300000); ++i) {
        ExpectAccurate(turns(random), worst);
    }
    // Angles as listings give them: hundredths of a degree over a whole turn.
    const int step = 36000 / PropertyCount(36000);
    for (int hundredths = -36000; hundredths <= 36000; hundredths += step) {
        ExpectAccurate(hundredths / 100.0, worst);
    }
    // Tiny angles down to subnormal results, and any finite double.
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < PropertyCount(30000); ++i) {
        ExpectAccurate(std::ldexp(unit(random), -static_cast<int>(random() % 1080)), worst);
        std::uint64_t bits = random() & 0xFFEFFFFFFFFFFFFFull;
        double any;
        std::memcpy(&any, &bits, sizeof any);
        ExpectAccurate(any, worst);
    }
    // Either side of where the reduction changes quarter, and of the
    // angles whose values are simple.
    for (const double edge : {30.0, 45.0, 60.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0, 360.0}) {
        double below = edge, above = edge;
        for (int i = 0; i < 200; ++i) {
            ExpectAccurate(below, worst);
            ExpectAccurate(above, worst);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1000.0);
        }
    }
    RecordProperty("worst_ulps", std::to_string(worst));
}

TEST(TrigonometryTest, SymmetriesHoldBitForBit) {
    std::mt19937_64 random(7);
    // Sixty-fourths of a degree: sums and differences with 90, 180 and whole
    // turns below are exact.
    std::uniform_int_distribution<std::int64_t> sixtyFourths(-64 * 720, 64 * 720);
    for (int i = 0; i < PropertyCount(100000); ++i) {
        const double d = static_cast<double>(sixtyFourths(random)) / 64;
        const double sine = SinDegrees(d), cosine = CosDegrees(d);
        EXPECT_TRUE(SameDouble(-sine, SinDegrees(-d))) << d;
        EXPECT_TRUE(SameDouble(cosine, CosDegrees(-d))) << d;
        // Equal values; a zero's sign may differ (sin -180 is -0, sin 360 +0).
        EXPECT_EQ(sine, SinDegrees(180 - d)) << d;
        EXPECT_EQ(sine, CosDegrees(90 - d)) << d;
        EXPECT_EQ(cosine, SinDegrees(90 + d)) << d;
        EXPECT_EQ(sine, SinDegrees(d + 360 * 1e9)) << d;
        EXPECT_EQ(cosine, CosDegrees(d - 360 * 12345)) << d;
    }
    // Values of any precision: the reduction makes the same small angle of
    // d + 180 as of d, within a turn (the sum is exact from 180 on).
    std::uniform_real_distribution<double> half(180, 360);
    for (int i = 0; i < PropertyCount(100000); ++i) {
        const double d = half(random);
        EXPECT_EQ(-SinDegrees(d), SinDegrees(d - 180)) << d;
        EXPECT_EQ(-CosDegrees(d), CosDegrees(d - 180)) << d;
    }
}

}  // namespace
}  // namespace padloom
