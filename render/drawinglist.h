#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "render/drawingbounds.h"
#include "render/pcbreader.h"

namespace padloom {

// The picture's elements as numbers, for a viewer that paints them itself
// rather than reading the SVG: one reading pass gives what WriteSvg draws, in
// its coordinates (y downwards), layer by layer, each layer's elements in file
// order. The bounds of the same pass give the frame (Bounds()).
//
// A layer's Numbers() hold one entry per element, its kind first:
//   Line:  x1 y1 x2 y2 width                       a round-capped stroke
//   Arc:   cx cy radius start sweep width          degrees counter-clockwise on the
//                                                  board, sweep in (0, 360]
//   Label: x y size rotation length                the baseline's start; rotation in
//                                                  degrees clockwise on screen; the
//                                                  text's `length` bytes come next in Texts
//   Shape: x y halfX halfY shape holeRadius        shape 1 ellipse, 2 rectangle,
//                                                  3 octagon; holeRadius 0 for no hole
// Widths, sizes and radii are the SVG's, never negative. Empty texts are left
// out, as in the SVG.
//
// Beside the numbers, for a viewer that tells what an element is, each layer
// has one entry per element in each of: `records`, the index of the element's
// record in the file (records counted from 0 in file order, one for each
// track, arc, string, pad, "COMP" and "ENDCOMP", as the conversion counts
// them); `components`, the index in Components() of the component whose
// record it is, or -1; `nameEnds`, where the element's pad name ends in
// `names` (a name starts where the element before it ends; other kinds'
// names are empty).
class DrawingList : public RecordVisitor {
public:
    enum Kind { Line = 1, Arc = 2, Label = 3, Shape = 4 };

    struct Layer {
        std::vector<double> numbers;
        std::string texts;
        std::size_t elements = 0;
        std::vector<std::uint32_t> records;
        std::vector<std::int32_t> components;
        std::string names;
        std::vector<std::uint32_t> nameEnds;
    };

    struct Component {
        std::string designator;
        double x = 0, y = 0;  // in the file's coordinates, as the "COMP" record has them
        std::uint32_t record = 0;
    };

    // By layer number, lowest first: the layers the SVG draws.
    const std::map<double, Layer>& Layers() const { return layers_; }
    std::size_t Elements() const { return elements_; }
    const DrawingBounds& Bounds() const { return bounds_; }
    // In file order.
    const std::vector<Component>& Components() const { return components_; }

    void VisitTrack(const padloom::Track& track) override;
    void VisitArc(const padloom::Arc& arc) override;
    void VisitText(const padloom::Text& text) override;
    void VisitPad(const padloom::Pad& pad) override;
    void VisitComponentStart(const ComponentStart& start) override;
    void VisitComponentEnd() override;

private:
    Layer& Add(Kind kind, double layer, bool inComponent, std::initializer_list<double> values);

    DrawingBounds bounds_;
    std::map<double, Layer> layers_;
    std::size_t elements_ = 0;
    std::vector<Component> components_;
    // The record being visited, and the component open at it (-1 for none).
    std::uint32_t record_ = 0;
    std::int32_t openComponent_ = -1;
};

}  // namespace padloom
