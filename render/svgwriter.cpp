/*
 * Turns board records into SVG text, one layer at a time. A first pass over the records measures
 * the drawing, which fixes the frame and the header; then the records are replayed once per layer,
 * and the visit methods write just those lying on the current layer. Each element is built whole
 * in the shared string element_ and then sent to the stream. Board y points up and SVG y points
 * down, so y is negated on output. Groups nest as layer, then component, so a component's group is
 * closed before its layer's.
 */
#include "render/svgwriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "render/drawingbounds.h"
#include "render/numbertext.h"

namespace padloom {

namespace {

constexpr double MillimetresPerMil = 0.0254;

// The printed size to a micrometre: "56.048mm", not "56.047639999999994mm".
// From 2^52 mm on there is no fraction left to round, and the micrometres could
// be beyond the range of a double.
double Millimetres(double mils) {
    const double millimetres = mils * MillimetresPerMil;
    if (std::abs(millimetres) >= 0x1p52) {
        return millimetres;
    }
    return std::round(millimetres * 1000) / 1000;
}
// In mils. It decides until the longer side passes 1000, where a twentieth is also 50.
constexpr double MinimumMargin = 50;

}  // namespace

// Layers are doubles compared exactly, so a value such as 1.5 gets the grey used for all layers
// not listed.
std::string_view LayerColour(double layer) {
    if (layer == 1) {
        return "#d23c3c";
    }
    if (layer == 16) {
        return "#3c78dc";
    }
    if (layer == 17) {
        return "#f0dc3c";
    }
    if (layer == 34) {
        return "#c8a050";
    }
    return "#8c8c8c";
}

// A 3000 by 2000 drawing gets 3000 / 20 = 150 on each side; a 400 by 200 one would get 20, so it
// gets 50.
double DrawingMargin(double width, double height) {
    return std::max(MinimumMargin, std::max(width, height) / 20);
}

void AppendXmlText(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Each byte from 0x80 up becomes a reference to the character of the same number,
                // 0xE9 giving "&#xE9;", so the output stays ASCII and agrees with the UTF-8
                // header. The test uses the unsigned byte because a plain char may be negative
                // here.
                if (byte >= 0x80) {
                    out += "&#x";
                    out += Hex[byte >> 4];
                    out += Hex[byte & 0xF];
                    out += ';';
                } else if (byte < 0x20 && c != '\t') {
                    out += "&#xFFFD;";
                } else {
                    out += c;
                }
        }
    }
}

// An empty drawing is framed as a single point at the origin: left and top -50, width and height
// 100, printed at 2.54 mm.
DrawingFrame FrameOf(const Box& drawing) {
    Box box = drawing;
    if (box.Empty()) {
        box.Add(Point{0, 0});
    }
    const double margin = DrawingMargin(box.MaxX() - box.MinX(), box.MaxY() - box.MinY());
    DrawingFrame frame;
    frame.left = box.MinX() - margin;
    // The highest board y becomes the smallest SVG y, so the top edge comes from MaxY, negated
    // after the margin is added.
    frame.top = -(box.MaxY() + margin);
    frame.width = box.MaxX() - box.MinX() + 2 * margin;
    frame.height = box.MaxY() - box.MinY() + 2 * margin;
    // One infinity or NaN among the four makes the sum non-finite, so a single test covers them
    // all.
    if (!std::isfinite(frame.left + frame.top + frame.width + frame.height)) {
        throw std::range_error("the drawing is too large to show");
    }
    frame.widthMillimetres = Millimetres(frame.width);
    frame.heightMillimetres = Millimetres(frame.height);
    return frame;
}

// FrameOf may throw, and it runs before anything is written, so a drawing without a finite size
// leaves the stream untouched. The svg element opened here stays open until Finish.
SvgWriter::SvgWriter(std::ostream& out, const Box& drawing) : out_(out) {
    const DrawingFrame frame = FrameOf(drawing);
    const double left = frame.left;
    const double top = frame.top;
    const double width = frame.width;
    const double height = frame.height;

    element_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    element_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    element_ += " width=\"";
    AppendNumber(frame.widthMillimetres);
    element_ += "mm\" height=\"";
    AppendNumber(frame.heightMillimetres);
    element_ += "mm\" viewBox=\"";
    AppendNumber(left);
    element_ += ' ';
    AppendNumber(top);
    element_ += ' ';
    AppendNumber(width);
    element_ += ' ';
    AppendNumber(height);
    element_ += "\">\n<rect";
    AppendAttribute("x", left);
    AppendAttribute("y", top);
    AppendAttribute("width", width);
    AppendAttribute("height", height);
    element_ += " fill=\"";
    element_ += BackgroundColour;
    element_ += "\"/>";
    Emit();
}

// The pass runs once for the bounds and once more for each layer, so it must give the same records
// every time. SVG paints in document order: later layers cover earlier ones.
void WriteSvg(const PcbPass& pass, std::ostream& out) {
    DrawingBounds bounds;
    pass(bounds);
    SvgWriter writer(out, bounds.Bounds());
    for (const double layer : bounds.Layers()) {
        writer.BeginLayer(layer);
        pass(writer);
        writer.EndLayer();
    }
    writer.Finish();
}

void SvgWriter::BeginLayer(double layer) {
    EndLayer();
    element_ = "<g class=\"layer\" data-layer=\"";
    AppendNumber(layer);
    element_ += "\">";
    Emit();
    inLayer_ = true;
    layer_ = layer;
    inComponent_ = false;
    componentOpen_ = false;
}

void SvgWriter::EndLayer() {
    if (!inLayer_) {
        return;
    }
    VisitComponentEnd();
    inLayer_ = false;
    element_ = "</g>";
    Emit();
}

// Not a pure test: the first record of a component on this layer also opens the component's group,
// so components with nothing here leave no empty group. That overwrites element_, so callers must
// ask before they start building their own element.
bool SvgWriter::Draws(double layer) {
    if (!inLayer_ || layer != layer_) {
        return false;
    }
    if (inComponent_ && !componentOpen_) {
        element_ = "<g class=\"component\"><title>";
        AppendXmlText(element_, designator_);
        element_ += "</title>";
        Emit();
        componentOpen_ = true;
    }
    return true;
}

void SvgWriter::VisitTrack(const Track& track) {
    if (!Draws(track.layer)) {
        return;
    }
    element_ = "<line";
    AppendAttribute("x1", track.x1);
    AppendAttribute("y1", -track.y1);
    AppendAttribute("x2", track.x2);
    AppendAttribute("y2", -track.y2);
    element_ += " stroke=\"";
    element_ += LayerColour(track.layer);
    element_ += '"';
    AppendAttribute("stroke-width", std::abs(track.width));
    element_ += " stroke-linecap=\"round\"/>";
    Emit();
}

void SvgWriter::VisitArc(const Arc& arc) {
    if (!Draws(arc.layer)) {
        return;
    }
    const Point centre{arc.x, arc.y};
    // A negative radius, width or size is drawn by its magnitude.
    const double radius = std::abs(arc.radius);
    const double sweep = CounterClockwiseSweep(arc.startAngle, arc.endAngle);
    const Point start = PointOnCircle(centre, radius, arc.startAngle);

    // An "A" command cannot close on its own start: a full circle is two halves.
    // Counter-clockwise on the board stays counter-clockwise on screen, which
    // in SVG's downward y is the negative turn, sweep flag 0.
    auto appendTurn = [&](Point to, bool large) {
        element_ += " A ";
        AppendNumber(radius);
        element_ += ' ';
        AppendNumber(radius);
        element_ += large ? " 0 1 0 " : " 0 0 0 ";
        AppendPoint(to);
    };
    element_ = "<path d=\"M ";
    AppendPoint(start);
    // The sweep is at most 360, reached when both angles agree modulo 360. Both halves turn
    // exactly 180, where the large-arc flag makes no difference.
    if (sweep >= 360) {
        appendTurn(PointOnCircle(centre, radius, arc.startAngle + 180), false);
        appendTurn(start, false);
    } else {
        // The large-arc flag picks the longer way round: 0 to 270 sweeps 270 and sets it, 350 to
        // 10 sweeps 20 and does not.
        appendTurn(PointOnCircle(centre, radius, arc.endAngle), sweep > 180);
    }
    element_ += "\" fill=\"none\" stroke=\"";
    element_ += LayerColour(arc.layer);
    element_ += '"';
    AppendAttribute("stroke-width", std::abs(arc.width));
    element_ += " stroke-linecap=\"round\"/>";
    Emit();
}

void SvgWriter::VisitText(const Text& text) {
    // Empty text is turned away before Draws, so it cannot open a component group.
    if (text.text.empty() || !Draws(text.layer)) {
        return;
    }
    element_ = "<text";
    AppendAttribute("x", text.x);
    AppendAttribute("y", -text.y);
    AppendAttribute("font-size", std::abs(text.height));
    element_ += " font-family=\"monospace\" xml:space=\"preserve\"";
    if (text.rotation != 0) {
        element_ += " transform=\"rotate(";
        // SVG's positive rotation is clockwise on screen, so the board's 90 becomes -90. The
        // centre is passed unnegated because AppendPoint flips y itself.
        AppendNumber(-text.rotation);
        element_ += ' ';
        AppendPoint(Point{text.x, text.y});
        element_ += ")\"";
    }
    AppendFill(text.layer);
    element_ += '>';
    AppendXmlText(element_, text.text);
    element_ += "</text>";
    Emit();
}

void SvgWriter::VisitPad(const Pad& pad) {
    if (!Draws(pad.layer)) {
        return;
    }
    const double halfX = std::abs(pad.xSize) / 2;
    const double halfY = std::abs(pad.ySize) / 2;
    // A drilled pad is one element too: its shape and its hole in a group.
    element_ = pad.holeSize != 0 ? "<g class=\"pad\">" : "";
    if (pad.shape == 2) {
        element_ += "<rect";
        AppendAttribute("x", pad.x - halfX);
        AppendAttribute("y", -(pad.y + halfY));
        AppendAttribute("width", 2 * halfX);
        AppendAttribute("height", 2 * halfY);
    } else if (pad.shape == 3) {
        // A regular octagon's corner cut, on the shorter side.
        const double cut = 2 * std::min(halfX, halfY) / (2 + std::numbers::sqrt2);
        // For a 60 by 100 pad the cut is 60 / 3.414 = 17.57, leaving 24.85 of the short side, the
        // same length as the slanted edges. The corners are in board coordinates.
        const double left = pad.x - halfX, right = pad.x + halfX;
        const double bottom = pad.y - halfY, top = pad.y + halfY;
        const Point corners[] = {{left + cut, bottom}, {right - cut, bottom}, {right, bottom + cut},
                                 {right, top - cut},   {right - cut, top},    {left + cut, top},
                                 {left, top - cut},    {left, bottom + cut}};
        element_ += "<polygon points=\"";
        for (std::size_t i = 0; i < std::size(corners); ++i) {
            if (i > 0) {
                element_ += ' ';
            }
            AppendPoint(corners[i]);
        }
        element_ += '"';
    } else {
        element_ += "<ellipse";
        AppendAttribute("cx", pad.x);
        AppendAttribute("cy", -pad.y);
        AppendAttribute("rx", halfX);
        AppendAttribute("ry", halfY);
    }
    AppendFill(pad.layer);
    element_ += "/>";
    if (pad.holeSize != 0) {
        // The hole is a disc in the background colour painted over the shape, so it also hides
        // whatever was drawn beneath it.
        element_ += "<circle";
        AppendAttribute("cx", pad.x);
        AppendAttribute("cy", -pad.y);
        AppendAttribute("r", std::abs(pad.holeSize) / 2);
        element_ += " fill=\"";
        element_ += BackgroundColour;
        element_ += "\"/></g>";
    }
    Emit();
}

void SvgWriter::VisitComponentStart(const ComponentStart& start) {
    // A component the file left open ends where the next begins.
    VisitComponentEnd();
    inComponent_ = true;
    designator_ = start.designator;
}

// Harmless without an open component. The group is closed only if Draws opened it on this layer.
void SvgWriter::VisitComponentEnd() {
    if (componentOpen_) {
        element_ = "</g>";
        Emit();
    }
    inComponent_ = false;
    componentOpen_ = false;
}

void SvgWriter::Finish() {
    EndLayer();
    element_ = "</svg>";
    Emit();
    out_.flush();
}

// Leaves element_ filled, so each new element must begin with an assignment, not an append.
void SvgWriter::Emit() {
    element_ += '\n';
    out_.write(element_.data(), static_cast<std::streamsize>(element_.size()));
}

void SvgWriter::AppendNumber(double value) {
    // Shortest text that reads back as the same double; never "-0".
    char buffer[ShortestTextMax];
    // Adding 0.0 turns -0.0 into 0.0 and changes no other value; negating a zero y would otherwise
    // print a sign.
    element_.append(buffer, ShortestText(buffer, value + 0.0));
}

void SvgWriter::AppendPoint(Point p) {
    AppendNumber(p.x);
    element_ += ',';
    AppendNumber(-p.y);
}

void SvgWriter::AppendAttribute(std::string_view name, double value) {
    element_ += ' ';
    element_ += name;
    element_ += "=\"";
    AppendNumber(value);
    element_ += '"';
}

void SvgWriter::AppendFill(double layer) {
    element_ += " fill=\"";
    element_ += LayerColour(layer);
    element_ += '"';
}

}  // namespace padloom
