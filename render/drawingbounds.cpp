/*
 * Gathers the extent and the layers of a drawing from its records. Each visit turns a record into
 * points, widened by half the line width or pad size where there is one, and adds them to one box
 * and the layer to one set. Both only grow, so the order of the records does not matter.
 */
#include "render/drawingbounds.h"

#include <cmath>

namespace padloom {

void DrawingBounds::VisitTrack(const Track& track) {
    const double reach = std::abs(track.width) / 2;
    box_.Add(Point{track.x1, track.y1}, reach);
    box_.Add(Point{track.x2, track.y2}, reach);
    layers_.insert(track.layer);
}

void DrawingBounds::VisitArc(const Arc& arc) {
    const Point centre{arc.x, arc.y};
    // With its sign kept, a negative radius would put each point on the opposite side of the
    // centre.
    const double radius = std::abs(arc.radius);
    const double reach = std::abs(arc.width) / 2;
    const double sweep = CounterClockwiseSweep(arc.startAngle, arc.endAngle);
    layers_.insert(arc.layer);
    box_.Add(PointOnCircle(centre, radius, arc.startAngle), reach);
    box_.Add(PointOnCircle(centre, radius, arc.endAngle), reach);
    // The circle's extreme points that lie on the arc.
    for (const double quarter : {0.0, 90.0, 180.0, 270.0}) {
        // The offset is the counter-clockwise turn from the start angle to the quarter; fmod keeps
        // the sign, hence the correction below. For an arc from 350 to 100 the sweep is 110:
        // quarters 0 and 90 have offsets 10 and 100 and count, 180 has 190 and does not.
        double offset = std::fmod(quarter - arc.startAngle, 360.0);
        if (offset < 0) {
            offset += 360.0;
        }
        if (offset <= sweep) {
            box_.Add(PointOnCircle(centre, radius, quarter), reach);
        }
    }
}

void DrawingBounds::VisitText(const Text& text) {
    // Left before the layer is noted, so a layer holding only empty texts does not appear in
    // Layers().
    if (text.text.empty()) {
        return;
    }
    layers_.insert(text.layer);
    for (const Point& corner : TextExtent(text, static_cast<double>(text.text.size())).corners) {
        box_.Add(corner);
    }
}

void DrawingBounds::VisitPad(const Pad& pad) {
    box_.Add(Point{pad.x, pad.y}, std::abs(pad.xSize) / 2, std::abs(pad.ySize) / 2);
    layers_.insert(pad.layer);
}

TextCorners TextExtent(const Text& text, double length) {
    const double height = std::abs(text.height);
    const Point along = UnitVector(text.rotation);
    // The baseline direction turned by 90 degrees, so u runs along the text and v towards its top.
    // At (0, 0) with height 100, length 2 and rotation 90, right is 120 and the corner (right,
    // top) lands at (-100, 120).
    const Point up{-along.y, along.x};
    const double left = 0;
    const double right = length * TextAdvance * height;
    const double bottom = -TextDescent * height;
    const double top = height;
    auto place = [&](double u, double v) {
        return Point{text.x + u * along.x + v * up.x, text.y + u * along.y + v * up.y};
    };
    return {{place(left, bottom), place(right, bottom), place(right, top), place(left, top)}};
}

}  // namespace padloom
