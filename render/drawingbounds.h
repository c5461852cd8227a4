#pragma once

#include <set>

#include "render/geometry.h"
#include "render/pcbreader.h"

namespace padloom {

// The first pass: the box around everything the picture draws, with line
// widths, pad sizes and the estimated extent of each text, rotated, and the
// layers something is drawn on. An arc adds only the part of its circle it
// covers; empty texts add nothing.
class DrawingBounds : public RecordVisitor {
public:
    const Box& Bounds() const { return box_; }
    const std::set<double>& Layers() const { return layers_; }

    void VisitTrack(const Track& track) override;
    void VisitArc(const Arc& arc) override;
    void VisitText(const Text& text) override;
    void VisitPad(const Pad& pad) override;

private:
    Box box_;
    std::set<double> layers_;
};

// The four corners of a text's extent: `length` characters of the monospace
// font from the baseline start (x, y), turned counter-clockwise by the rotation.
struct TextCorners {
    Point corners[4];
};
TextCorners TextExtent(const Text& text, double length);

}  // namespace padloom
