#pragma once

namespace padloom {

struct Point {
    double x = 0, y = 0;
};

// The smallest upright rectangle around everything added; empty at first.
class Box {
public:
    bool Empty() const { return empty_; }
    double MinX() const { return minX_; }
    double MinY() const { return minY_; }
    double MaxX() const { return maxX_; }
    double MaxY() const { return maxY_; }

    void Add(Point p);
    // The point with a square of half-side `reach` around it: a round cap, a pad.
    void Add(Point p, double reach);
    void Add(Point p, double halfWidth, double halfHeight);

private:
    bool empty_ = true;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// cos and sin of an angle in degrees (CosDegrees, SinDegrees: the same on every
// build), exact at multiples of 90:
//   90 -> (0, 1)   -180 -> (-1, 0)   450 -> (0, 1)   45 -> (0.7071..., 0.7071...)
Point UnitVector(double degrees);

// The counter-clockwise turn from the start angle to the end angle, in (0, 360];
// equal angles (modulo 360) are a full turn:
//   0, 90 -> 90   90, 0 -> 270   -90, 90 -> 180   0, 360 -> 360   30, 30 -> 360
double CounterClockwiseSweep(double startDegrees, double endDegrees);

// The point at the angle on the circle around the centre.
Point PointOnCircle(Point centre, double radius, double degrees);

// Text metrics of the monospace font the picture uses, in text heights: the
// advance of one character and the depth below the baseline.
inline constexpr double TextAdvance = 0.6;
inline constexpr double TextDescent = 0.25;

}  // namespace padloom
