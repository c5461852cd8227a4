#include "render/geometry.h"

#include <algorithm>
#include <cmath>

#include "render/trigonometry.h"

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
    // Not std::cos and std::sin: their last bits differ between C libraries,
    // and the picture must have the same bytes from every build.
    return {CosDegrees(degrees), SinDegrees(degrees)};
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
