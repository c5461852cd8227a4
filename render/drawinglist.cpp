#include "render/drawinglist.h"

#include <cmath>
#include <initializer_list>

namespace padloom {

namespace {

// Negated as the SVG writes it: never -0.
double Negated(double value) {
    return -value + 0.0;
}

}  // namespace

void DrawingList::Add(Kind kind, double layer, std::initializer_list<double> values) {
    Layer& kept = layers_[layer];
    kept.numbers.push_back(kind);
    kept.numbers.insert(kept.numbers.end(), values);
    ++kept.elements;
    ++elements_;
}

void DrawingList::VisitTrack(const padloom::Track& track) {
    bounds_.VisitTrack(track);
    Add(Line, track.layer,
        {track.x1, Negated(track.y1), track.x2, Negated(track.y2), std::abs(track.width)});
}

void DrawingList::VisitArc(const padloom::Arc& arc) {
    bounds_.VisitArc(arc);
    Add(Arc, arc.layer,
        {arc.x, Negated(arc.y), std::abs(arc.radius), arc.startAngle,
         CounterClockwiseSweep(arc.startAngle, arc.endAngle), std::abs(arc.width)});
}

void DrawingList::VisitText(const padloom::Text& text) {
    if (text.text.empty()) {
        return;
    }
    bounds_.VisitText(text);
    Add(Label, text.layer,
        {text.x, Negated(text.y), std::abs(text.height), Negated(text.rotation),
         static_cast<double>(text.text.size())});
    layers_[text.layer].texts += text.text;
}

void DrawingList::VisitPad(const padloom::Pad& pad) {
    bounds_.VisitPad(pad);
    const double shape = pad.shape == 2 ? 2 : pad.shape == 3 ? 3 : 1;
    Add(Shape, pad.layer,
        {pad.x, Negated(pad.y), std::abs(pad.xSize) / 2, std::abs(pad.ySize) / 2, shape,
         std::abs(pad.holeSize) / 2});
}

}  // namespace padloom
