#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "render/geometry.h"
#include "render/pcbreader.h"

namespace padloom {

// One reading pass over a PCB ASCII file, from its start, handing each record
// to the visitor.
using PcbPass = std::function<void(RecordVisitor&)>;

// The whole picture: a first pass for the drawing's box and the layers drawn
// on, then one pass per layer, lowest number first, so that each layer is one
// group a viewer can hide: <g class="layer" data-layer="N">. Nothing is held
// but the record at hand. Raises std::range_error as SvgWriter does.
void WriteSvg(const PcbPass& pass, std::ostream& out);

// The later passes: writes each record of the layer at hand as one SVG element
// as it comes (a pad with a drill hole is a group of its shape and its hole).
// Board y grows upwards, SVG y downwards: every y is written negated, and
// rotations and arc turns keep their look on screen. Tracks and arcs are
// round-capped strokes of their width; pads are filled shapes with their drill
// hole in the background colour; texts are monospace with their height as the
// font size; within a layer, a component's records are grouped under its
// designator.
class SvgWriter : public RecordVisitor {
public:
    // Writes the document's start: a viewBox of the drawing's box with a margin
    // around it (an empty drawing is a point at the origin), the board's own size
    // at 0.0254 mm per unit as width and height, and a background. Raises
    // std::range_error "the drawing is too large to show" when the box with its
    // margin reaches beyond the range of a double (coordinates near 1E308).
    SvgWriter(std::ostream& out, const Box& drawing);

    // Opens the layer's group; until EndLayer only records of that layer are
    // written. Records outside a layer are not written.
    void BeginLayer(double layer);
    // Closes a component left open in the layer and the layer's group.
    void EndLayer();

    void VisitTrack(const Track& track) override;
    void VisitArc(const Arc& arc) override;
    void VisitText(const Text& text) override;
    void VisitPad(const Pad& pad) override;
    void VisitComponentStart(const ComponentStart& start) override;
    void VisitComponentEnd() override;

    // Closes an open layer and the document.
    void Finish();

private:
    // Whether a record of that layer is written now; opens the component
    // group it belongs to first.
    bool Draws(double layer);
    void Emit();
    void AppendNumber(double value);
    // A board point as SVG "x,y", y negated.
    void AppendPoint(Point p);
    void AppendAttribute(std::string_view name, double value);
    void AppendFill(double layer);

    std::ostream& out_;
    std::string element_;
    bool inLayer_ = false;
    double layer_ = 0;
    // The component whose records come now, and whether its group is open
    // in this layer: a component is only a group where it draws something.
    bool inComponent_ = false;
    bool componentOpen_ = false;
    std::string designator_;
};

// What a picture of the drawing's box shows: the box with its margin, in SVG
// coordinates (y downwards), and its printed size. Raises std::range_error
// "the drawing is too large to show" when that reaches beyond the range of a
// double (coordinates near 1E308).
struct DrawingFrame {
    double left = 0, top = 0, width = 0, height = 0;
    // The width and height in millimetres to a micrometre, as the SVG gives them.
    double widthMillimetres = 0, heightMillimetres = 0;
};
DrawingFrame FrameOf(const Box& drawing);

// Colour of a layer: 1 top copper, 16 bottom copper, 17 silkscreen, 34 pads,
// one neutral colour for every other layer.
std::string_view LayerColour(double layer);
inline constexpr std::string_view BackgroundColour = "#102018";

// The margin around a drawing of that width and height: a twentieth of the
// larger side, at least 50.
double DrawingMargin(double width, double height);

// Appends the 8-bit text as XML character data, its bytes read as Latin-1:
// markup characters become references, bytes from 0x80 character references,
// and control characters other than tab, which XML cannot hold, U+FFFD.
//   "a<b&c" -> "a&lt;b&amp;c"   "\xE4" -> "&#xE4;"   "\x01" -> "&#xFFFD;"
void AppendXmlText(std::string& out, std::string_view text);

}  // namespace padloom
