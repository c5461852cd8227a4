#include "render/drawinglist.h"

#include <cmath>

namespace padloom {

void DrawingList::Begin(Kind kind, double layer) {
    numbers_.push_back(kind);
    numbers_.push_back(layer);
    ++elements_;
}

void DrawingList::VisitTrack(const padloom::Track& track) {
    bounds_.VisitTrack(track);
    Begin(Line, track.layer);
    numbers_.insert(numbers_.end(),
                    {track.x1, -track.y1, track.x2, -track.y2, std::abs(track.width)});
}

void DrawingList::VisitArc(const padloom::Arc& arc) {
    bounds_.VisitArc(arc);
    Begin(Arc, arc.layer);
    numbers_.insert(numbers_.end(),
                    {arc.x, -arc.y, std::abs(arc.radius), arc.startAngle,
                     CounterClockwiseSweep(arc.startAngle, arc.endAngle), std::abs(arc.width)});
}

void DrawingList::VisitText(const padloom::Text& text) {
    if (text.text.empty()) {
        return;
    }
    bounds_.VisitText(text);
    Begin(Label, text.layer);
    numbers_.insert(numbers_.end(), {text.x, -text.y, std::abs(text.height), -text.rotation,
                                     static_cast<double>(text.text.size())});
    texts_ += text.text;
}

void DrawingList::VisitPad(const padloom::Pad& pad) {
    bounds_.VisitPad(pad);
    Begin(Shape, pad.layer);
    const double shape = pad.shape == 2 ? 2 : pad.shape == 3 ? 3 : 1;
    numbers_.insert(numbers_.end(), {pad.x, -pad.y, std::abs(pad.xSize) / 2, std::abs(pad.ySize) / 2,
                                     shape, std::abs(pad.holeSize) / 2});
}

}  // namespace padloom
