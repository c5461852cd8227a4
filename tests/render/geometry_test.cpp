/*
 * Checks the direction and sweep helpers on worked angles in degrees, including negative ones and
 * ones past a full turn.
 */
#include "render/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace padloom {
namespace {

TEST(GeometryTest, UnitVectorCommentExamples) {
    struct Case {
        double degrees, x, y;
    };
    // Quarter turns must be exact; a plain cosine of pi / 2 gives about 6e-17 instead of 0.
    const Case exact[] = {{90, 0, 1}, {-180, -1, 0}, {450, 0, 1}, {0, 1, 0}, {-90, 0, -1}};
    for (const Case& c : exact) {
        const Point p = UnitVector(c.degrees);
        EXPECT_EQ(p.x, c.x) << c.degrees;
        EXPECT_EQ(p.y, c.y) << c.degrees;
    }
    const Point diagonal = UnitVector(45);
    EXPECT_NEAR(diagonal.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(diagonal.y, std::sqrt(0.5), 1e-15);
}

TEST(GeometryTest, CounterClockwiseSweepCommentExamples) {
    struct Case {
        double start, end, sweep;
    };
    // A negative difference gains a full turn: 350 to 10 is -340 + 360 = 20. Equal angles mean the
    // whole circle, and 720 is held to 360.
    const Case cases[] = {{0, 90, 90},    {90, 0, 270},  {-90, 90, 180},
                          {0, 360, 360},  {30, 30, 360}, {350, 10, 20},
                          {10, 350, 340}, {0, 720, 360}, {45.5, 100.25, 54.75}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CounterClockwiseSweep(c.start, c.end), c.sweep)
            << c.start << " to " << c.end;
    }
}

}  // namespace
}  // namespace padloom
