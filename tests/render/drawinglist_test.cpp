/*
 * Checks the list of drawing elements that ReadPcbRecords builds from a PCB ASCII text held in
 * memory. The first test renders the same records to SVG as well and walks list and picture side
 * by side, so the order, kind and numbers of the elements must agree, as must the frame taken from
 * the list's bounds. The second test reads a board with free records and two components and checks
 * the arrays each layer keeps beside its numbers: record, component and name end. Entries turns a
 * layer's flat run of numbers back into single elements for the comparison.
 */
#include "render/drawinglist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "render/svgwriter.h"
#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

using testing::Board;
using testing::Drawn;
using testing::NumbersIn;
using testing::Render;
using testing::SvgElement;

// One element of a layer of the list: its kind and numbers.
struct Entry {
    // Kept as the double found in the number run; the test casts it to an integer before comparing
    // it with the DrawingList kinds.
    double kind = 0;
    std::vector<double> values;
};

// The elements of every layer, lowest layer first.
std::vector<Entry> Entries(const DrawingList& list) {
    std::vector<Entry> entries;
    for (const auto& [layer, kept] : list.Layers()) {
        const auto& n = kept.numbers;
        std::size_t elements = 0;
        // No length is stored in the run: the kind alone tells how many values follow, so a line
        // takes 6 numbers (1 + 5) and an arc or a shape 7 (1 + 6). With a wrong count for one
        // kind, the next step would take a coordinate for a kind.
        for (std::size_t i = 0; i < n.size(); ++elements) {
            const int kind = static_cast<int>(n[i]);
            const std::size_t count =
                kind == DrawingList::Line || kind == DrawingList::Label ? 5 : 6;
            entries.push_back({n[i], {n.begin() + i + 1, n.begin() + i + 1 + count}});
            i += 1 + count;
        }
        EXPECT_EQ(elements, kept.elements) << "layer " << layer;
    }
    return entries;
}

// Records of every kind the list holds, on four layers, one of them out of
// order: the file's order is kept within each layer.
const std::initializer_list<std::string> Records = {
    "FT",
    "0 0 10 20 110 -40 -8 16 1 0 0",
    "FA",
    "0 0 50 60 25 30 300 4 1 0 0",
    "FS",
    "0 0 5 -7 12 90 0 1 17 0 0 0 0 8 1",
    "R1",
    "FS",
    "0 0 5 -7 12 90 0 1 17 0 0 0 0 8 1",
    "",
    "FP",
    "0 0 100 -100 30 20 1 0 0 34 8 0",
    "1",
    "FP",
    "0 0 150 -100 30 20 2 0 0 34 0 0",
    "2",
    "FP",
    "0 0 200 -100 40 20 3 0 0 34 10 0",
    "3",
    "FT",
    "0 0 0 0 10 10 5 1 1 0 0",
};

TEST(DrawingListTest, HoldsWhatTheSvgDrawsElementByElement) {
    DrawingList list;
    std::istringstream in(Board(Records));
    ReadPcbRecords(in, list);
    const std::vector<Entry> entries = Entries(list);
    EXPECT_EQ(list.Elements(), entries.size());
    // The first track is on layer 16, the arc and the last track on 1, the texts on 17 and the
    // pads on 34. On layer 1 the arc therefore comes before the line, as in the file.
    ASSERT_EQ(list.Layers().size(), 4u);
    EXPECT_EQ(list.Layers().at(17).texts, "R1");

    const SvgElement svg = Render(Records);
    const auto drawn = Drawn(svg);
    // Advances apart from the entries, because a pad with a hole takes two SVG elements. Here 7
    // entries (two lines, an arc, a label, three pads) and 2 holes make 9 drawn elements.
    std::size_t at = 0;
    for (const Entry& entry : entries) {
        const auto& v = entry.values;
        ASSERT_LT(at, drawn.size());
        const SvgElement& e = *drawn[at++];
        switch (static_cast<int>(entry.kind)) {
            case DrawingList::Line:
                EXPECT_EQ(e.name, "line");
                EXPECT_EQ(std::vector<double>({e.Number("x1"), e.Number("y1"), e.Number("x2"),
                                               e.Number("y2"), e.Number("stroke-width")}),
                          v);
                break;
            case DrawingList::Arc: {
                EXPECT_EQ(e.name, "path");
                // From the centre, radius, start and sweep, the path's own ends.
                const auto d = NumbersIn(e.Attribute("d"));
                // The list's y runs downward like the SVG's, so the centre goes into PointOnCircle
                // with y negated and the resulting y is negated back before it is compared.
                const Point start = PointOnCircle({v[0], -v[1]}, v[2], v[3]);
                const Point end = PointOnCircle({v[0], -v[1]}, v[2], v[3] + v[4]);
                EXPECT_EQ(d.at(0), start.x);
                EXPECT_EQ(d.at(1), -start.y);
                EXPECT_EQ(d.at(2), v[2]);
                // The path begins with its start point and then the first radius, numbers 0 to 2;
                // its end point is the last two numbers, however many arc commands lie between.
                // The end gets a tolerance, since it is worked out here from the sum of start and
                // sweep.
                EXPECT_NEAR(d.at(d.size() - 2), end.x, 1e-9);
                EXPECT_NEAR(d.at(d.size() - 1), -end.y, 1e-9);
                EXPECT_EQ(e.Number("stroke-width"), v[5]);
                break;
            }
            case DrawingList::Label: {
                EXPECT_EQ(e.name, "text");
                EXPECT_EQ(e.Number("x"), v[0]);
                EXPECT_EQ(e.Number("y"), v[1]);
                EXPECT_EQ(e.Number("font-size"), v[2]);
                // The rotation's arguments are the angle and then the point turned about, which is
                // the label's own position.
                EXPECT_EQ(NumbersIn(e.Attribute("transform")),
                          std::vector<double>({v[3], v[0], v[1]}));
                // Matches the two characters of "R1", the only text kept on this layer.
                EXPECT_EQ(v[4], 2);
                break;
            }
            case DrawingList::Shape: {
                // Slot 0 is a filler so that the shape numbers 1, 2 and 3 of the pads select their
                // element names directly.
                const char* shapes[] = {"", "ellipse", "rect", "polygon"};
                EXPECT_EQ(e.name, shapes[static_cast<int>(v[4])]);
                if (e.name == "ellipse") {
                    EXPECT_EQ(std::vector<double>(
                                  {e.Number("cx"), e.Number("cy"), e.Number("rx"), e.Number("ry")}),
                              std::vector<double>({v[0], v[1], v[2], v[3]}));
                } else if (e.name == "rect") {
                    EXPECT_EQ(std::vector<double>({e.Number("x"), e.Number("y"), e.Number("width"),
                                                   e.Number("height")}),
                              std::vector<double>({v[0] - v[2], v[1] - v[3], 2 * v[2], 2 * v[3]}));
                }
                if (v[5] != 0) {
                    ASSERT_LT(at, drawn.size());
                    // The hole is a circle of its own in the background colour directly after its
                    // pad, so it has to be consumed here or each later entry would be compared
                    // with the wrong element.
                    const SvgElement& hole = *drawn[at++];
                    EXPECT_EQ(hole.name, "circle");
                    EXPECT_EQ(hole.Number("r"), v[5]);
                    EXPECT_EQ(hole.Attribute("fill"), BackgroundColour);
                }
                break;
            }
            default:
                ADD_FAILURE() << "kind " << entry.kind;
        }
    }
    // Catches anything the picture draws beyond what the list holds.
    EXPECT_EQ(at, drawn.size());

    // The frame is the SVG's viewBox and printed size.
    const DrawingFrame frame = FrameOf(list.Bounds().Bounds());
    EXPECT_EQ(NumbersIn(svg.Attribute("viewBox")),
              std::vector<double>({frame.left, frame.top, frame.width, frame.height}));
    EXPECT_EQ(std::stod(svg.Attribute("width")), frame.widthMillimetres);
    EXPECT_EQ(std::stod(svg.Attribute("height")), frame.heightMillimetres);
}

// Each element knows its record (counted over every record, an empty string,
// "COMP" and "ENDCOMP" too), the component whose record it is, and a pad its
// name; free records inside a component belong to none.
TEST(DrawingListTest, TellsEachElementsRecordComponentAndName) {
    DrawingList list;
    std::istringstream in(Board({
        "FP",
        "0 0 10 -10 30 20 1 0 0 34 0 0",
        "7",  // record 0
        "FS",
        "0 0 5 -7 12 0 0 1 17 0 0 0 0 8 1",
        "",  // 1, empty: no element
        "COMP",
        "$1",
        "0 0 40 -50 1 1 0 0 0 0 0 0.000 1 1",  // 2
        "CP",
        "0 0 40 -50 30 20 2 0 0 34 0 0",
        "A12",  // 3
        "FT",
        "0 0 0 0 10 10 5 1 1 0 0",  // 4, free inside the component
        "CS",
        "0 0 40 -50 12 0 0 1 17 0 0 0 0 8 1",
        "U1",       // 5
        "ENDCOMP",  // 6
        "CT",
        "0 0 0 0 10 10 5 1 1 0 0",  // 7, after the component
        "COMP",
        "$2",
        "0 0 -3 4 1 1 0 0 0 0 0 0.000 1 1",  // 8
        "CA",
        "0 0 50 60 25 30 300 4 1 0 0",  // 9, left open at the end
    }));
    ReadPcbRecords(in, list);
    ASSERT_EQ(list.Components().size(), 2u);
    EXPECT_EQ(list.Components()[0].designator, "$1");
    EXPECT_EQ(list.Components()[0].x, 40);
    EXPECT_EQ(list.Components()[0].y, -50);
    EXPECT_EQ(list.Components()[0].record, 2u);
    EXPECT_EQ(list.Components()[1].designator, "$2");
    EXPECT_EQ(list.Components()[1].record, 8u);

    const DrawingList::Layer& pads = list.Layers().at(34);
    EXPECT_EQ(pads.records, (std::vector<std::uint32_t>{0, 3}));
    // An index into Components(), or -1 for an element that belongs to none.
    EXPECT_EQ(pads.components, (std::vector<std::int32_t>{-1, 0}));
    EXPECT_EQ(pads.names, "7A12");
    // Ends of the names within the joined string: "7" is characters 0 to 1 and "A12" 1 to 4, so
    // each name starts where the one before it ended.
    EXPECT_EQ(pads.nameEnds, (std::vector<std::uint32_t>{1, 4}));
    const DrawingList::Layer& tracks = list.Layers().at(1);
    EXPECT_EQ(tracks.records, (std::vector<std::uint32_t>{4, 7, 9}));
    // Record 7 is a component track, but it follows ENDCOMP and so belongs to none; record 9
    // belongs to component 1 although that component is never closed.
    EXPECT_EQ(tracks.components, (std::vector<std::int32_t>{-1, -1, 1}));
    // Elements without a name still add an end, equal to the one before, which keeps this array in
    // step with the others.
    EXPECT_EQ(tracks.nameEnds, (std::vector<std::uint32_t>{0, 0, 0}));
    const DrawingList::Layer& texts = list.Layers().at(17);
    EXPECT_EQ(texts.records, (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(texts.components, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(texts.texts, "U1");
    for (const auto& [layer, kept] : list.Layers()) {
        EXPECT_EQ(kept.records.size(), kept.elements) << "layer " << layer;
        EXPECT_EQ(kept.components.size(), kept.elements) << "layer " << layer;
        EXPECT_EQ(kept.nameEnds.size(), kept.elements) << "layer " << layer;
    }
}

}  // namespace
}  // namespace padloom
