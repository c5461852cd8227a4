/*
 * Collects the visited records as flat numbers grouped by layer, and passes the drawn ones to the
 * bounds as well. Add stamps each element with the current record index and open component, so
 * record_ is counted on only after it. Component starts and ends draw nothing but use up an index
 * too.
 */
#include "render/drawinglist.h"

#include <cmath>
#include <initializer_list>

namespace padloom {

namespace {

// Negated as the SVG writes it: never -0.
double Negated(double value) {
    // Adding +0.0 turns the -0.0 that negating 0 gives into 0; other values stay as they are.
    return -value + 0.0;
}

}  // namespace

DrawingList::Layer& DrawingList::Add(Kind kind, double layer, bool inComponent,
                                     std::initializer_list<double> values) {
    Layer& kept = layers_[layer];
    kept.numbers.push_back(kind);
    kept.numbers.insert(kept.numbers.end(), values);
    ++kept.elements;
    ++elements_;
    kept.records.push_back(record_);
    kept.components.push_back(inComponent ? openComponent_ : -1);
    // Ends where the names end now, so the element's name is empty unless VisitPad moves the end.
    kept.nameEnds.push_back(static_cast<std::uint32_t>(kept.names.size()));
    return kept;
}

void DrawingList::VisitTrack(const padloom::Track& track) {
    bounds_.VisitTrack(track);
    Add(Line, track.layer, track.component,
        {track.x1, Negated(track.y1), track.x2, Negated(track.y2), std::abs(track.width)});
    ++record_;
}

void DrawingList::VisitArc(const padloom::Arc& arc) {
    bounds_.VisitArc(arc);
    Add(Arc, arc.layer, arc.component,
        {arc.x, Negated(arc.y), std::abs(arc.radius), arc.startAngle,
         CounterClockwiseSweep(arc.startAngle, arc.endAngle), std::abs(arc.width)});
    ++record_;
}

void DrawingList::VisitText(const padloom::Text& text) {
    if (!text.text.empty()) {
        bounds_.VisitText(text);
        Add(Label, text.layer, text.component,
            {text.x, Negated(text.y), std::abs(text.height), Negated(text.rotation),
             static_cast<double>(text.text.size())})
            .texts += text.text;
    }
    // Counted for an empty text too, or later indices would fall behind the file.
    ++record_;
}

void DrawingList::VisitPad(const padloom::Pad& pad) {
    bounds_.VisitPad(pad);
    const double shape = pad.shape == 2 ? 2 : pad.shape == 3 ? 3 : 1;
    Layer& kept = Add(Shape, pad.layer, pad.component,
                      {pad.x, Negated(pad.y), std::abs(pad.xSize) / 2, std::abs(pad.ySize) / 2,
                       shape, std::abs(pad.holeSize) / 2});
    kept.names += pad.name;
    // Add left the end at the name's start: with 3 bytes of names before it, "12" moves it from 3
    // to 5.
    kept.nameEnds.back() = static_cast<std::uint32_t>(kept.names.size());
    ++record_;
}

void DrawingList::VisitComponentStart(const ComponentStart& start) {
    // Taken before the push, so the first component gets 0.
    openComponent_ = static_cast<std::int32_t>(components_.size());
    components_.push_back({start.designator, start.x, start.y, record_});
    ++record_;
}

void DrawingList::VisitComponentEnd() {
    openComponent_ = -1;
    ++record_;
}

}  // namespace padloom
