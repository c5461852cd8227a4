#include "render/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace padloom {

void Box::Add(Point p) {
    if (empty_) {
        minX_ = maxX_ = p.x;
        minY_ = maxY_ = p.y;
        empty_ = false;
        return;
    }
    minX_ = std::min(minX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxX_ = std::max(maxX_, p.x);
    maxY_ = std::max(maxY_, p.y);
}

void Box::Add(Point p, double reach) {
    Add(p, reach, reach);
}

void Box::Add(Point p, double halfWidth, double halfHeight) {
    Add(Point{p.x - halfWidth, p.y - halfHeight});
    Add(Point{p.x + halfWidth, p.y + halfHeight});
}

Point UnitVector(double degrees) {
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0) {
        turn += 360.0;
    }
    // cos(90°) computed in radians is 6e-17, not 0: keep the quarters exact.
    if (turn == 0) {
        return {1, 0};
    }
    if (turn == 90) {
        return {0, 1};
    }
    if (turn == 180) {
        return {-1, 0};
    }
    if (turn == 270) {
        return {0, -1};
    }
    const double radians = turn * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

double CounterClockwiseSweep(double startDegrees, double endDegrees) {
    double sweep = std::fmod(endDegrees - startDegrees, 360.0);
    if (sweep <= 0) {
        sweep += 360.0;
    }
    return sweep;
}

Point PointOnCircle(Point centre, double radius, double degrees) {
    const Point unit = UnitVector(degrees);
    return {centre.x + radius * unit.x, centre.y + radius * unit.y};
}

}  // namespace padloom
