/*
 * Renders small board listings, given as lists of lines, to SVG and checks the picture read back
 * as a tree of SvgElement, so the tests compare names, attributes and numbers instead of raw text.
 * Most tests call Render, pick elements with Drawn, Groups or FindAll, and take path data or point
 * lists apart with ParsePathData and NumbersIn. Board y grows upwards and SVG y downwards, so
 * expected y values are the listing's with the sign turned. The tests share no state; the last one
 * calls AppendXmlText directly.
 */
#include "render/svgwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

using testing::Drawn;
using testing::Groups;
using testing::NumbersIn;
using testing::ParsePathData;
using testing::PathCommand;
using testing::Render;
using testing::SvgElement;

// Relies on the background being the first child of the root, which also puts it beneath all that
// follows, since SVG paints in document order. at(0) throws on a picture without children.
const std::string Background(const SvgElement& svg) {
    return svg.children.at(0).Attribute("fill");
}

// The record's numbers after the two leading zeros are x1 y1 x2 y2, the width and the layer: from
// (100, 0) to (200, 100), 10 wide, on layer 1.
TEST(SvgWriterTest, TrackIsARoundCappedLineOfItsWidthWithYUpwards) {
    const SvgElement svg = Render({"FT", "0 0 100 0 200 100 10 1 1 0 0"});
    EXPECT_EQ(svg.name, "svg");
    const auto drawn = Drawn(svg);
    ASSERT_EQ(drawn.size(), 1u);
    const SvgElement& line = *drawn[0];
    EXPECT_EQ(line.name, "line");
    EXPECT_EQ(line.Number("x1"), 100);
    // Turning the sign of 0 may give -0, which still compares equal to 0 here.
    EXPECT_EQ(line.Number("y1"), 0);
    EXPECT_EQ(line.Number("x2"), 200);
    // The second end lies higher on the board, so higher on screen: smaller SVG y.
    EXPECT_EQ(line.Number("y2"), -100);
    EXPECT_EQ(line.Number("stroke-width"), 10);
    EXPECT_EQ(line.Attribute("stroke-linecap"), "round");
}

// The layer stands in a different place in each kind of record: after the width in a track (FT)
// and an arc (FA), ninth in a text (FS) and tenth in a pad (FP). The tracks come first in the
// listing so that each layer's entry 0 is a track to compare the other shapes with.
TEST(SvgWriterTest, EachNamedLayerHasItsOwnColourAndEveryOtherLayerOneNeutralColour) {
    const SvgElement svg = Render({
        "FT",
        "0 0 0 0 10 0 5 1 1 0 0",
        "FT",
        "0 0 0 0 10 0 5 16 1 0 0",
        "FT",
        "0 0 0 0 10 0 5 17 1 0 0",
        "FT",
        "0 0 0 0 10 0 5 34 1 0 0",
        "FT",
        "0 0 0 0 10 0 5 2 1 0 0",
        "FT",
        "0 0 0 0 10 0 5 99 1 0 0",
        "FA",
        "0 0 0 0 10 0 90 5 16 0 0",
        "FS",
        "0 0 0 0 10 0 0 1 17 0 0 0 0 8 1",
        "x",
        "FP",
        "0 0 0 0 10 10 1 0 0 34 0 0",
        "1",
    });
    // Each layer's group holds its records: the first is the track.
    std::map<std::string, std::vector<const SvgElement*>> byLayer;
    // The map holds pointers into svg, so svg has to outlive it and stay unchanged.
    for (const SvgElement* layer : Groups(svg, "layer")) {
        for (const SvgElement& child : layer->children) {
            byLayer[layer->Attribute("data-layer")].push_back(&child);
        }
    }
    // Layers 1, 2, 16, 17, 34 and 99. Checked before the lookups below, because operator[] would
    // quietly add an empty entry for a layer that was not drawn.
    ASSERT_EQ(byLayer.size(), 6u);
    // A set keeps equal colours once, so four entries at the end mean that the four named layers
    // differ from each other.
    std::set<std::string> named;
    for (const char* layer : {"1", "16", "17", "34"}) {
        named.insert(byLayer[layer].at(0)->Attribute("stroke"));
    }
    const std::string neutral = byLayer["2"].at(0)->Attribute("stroke");
    EXPECT_EQ(named.size(), 4u);
    EXPECT_EQ(named.count(neutral), 0u);
    EXPECT_EQ(named.count(Background(svg)), 0u);
    EXPECT_EQ(byLayer["99"].at(0)->Attribute("stroke"), neutral);
    // Arcs, texts and pads take the colour of their layer too.
    ASSERT_EQ(byLayer["16"].size(), 2u);
    EXPECT_EQ(byLayer["16"][1]->Attribute("stroke"), byLayer["16"][0]->Attribute("stroke"));
    ASSERT_EQ(byLayer["17"].size(), 2u);
    // Texts and pads are painted by fill, tracks and arcs by stroke, so the same colour is looked
    // up under different attributes.
    EXPECT_EQ(byLayer["17"][1]->Attribute("fill"), byLayer["17"][0]->Attribute("stroke"));
    ASSERT_EQ(byLayer["34"].size(), 2u);
    EXPECT_EQ(byLayer["34"][1]->Attribute("fill"), byLayer["34"][0]->Attribute("stroke"));
}

// A viewer hides a layer by its group: one group per layer drawn on, lowest
// number first, each holding its records in file order and nothing else; a
// drilled pad is still one element there.
TEST(SvgWriterTest, EachLayerIsOneGroupHoldingItsRecordsInFileOrder) {
    const SvgElement svg = Render({
        "FT",
        "0 0 1 0 2 0 5 17 1 0 0",
        "FT",
        "0 0 3 0 4 0 5 1 1 0 0",
        "FP",
        "0 0 0 0 10 10 1 4 0 34 0 0",
        "1",
        "FS",
        "0 0 0 0 10 0 0 1 2 0 0 0 0 8 1",
        "",
        "FT",
        "0 0 5 0 6 0 5 1 1 0 0",
        "FA",
        "0 0 0 0 10 0 90 5 16 0 0",
    });
    // The listing visits the layers in the order 17, 1, 34, 2, 1, 16, so file order cannot pass
    // for number order. The tracks start at x 1, 3 and 5, which tells them apart below.
    const auto layers = Groups(svg, "layer");
    std::vector<std::string> numbers;
    for (const SvgElement* layer : layers) {
        numbers.push_back(layer->Attribute("data-layer"));
    }
    // Layer 2 holds only an empty text, which draws nothing.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "16", "17", "34"}));
    ASSERT_EQ(layers.size(), 4u);
    ASSERT_EQ(layers[0]->children.size(), 2u);
    EXPECT_EQ(layers[0]->children[0].Number("x1"), 3);
    EXPECT_EQ(layers[0]->children[1].Number("x1"), 5);
    EXPECT_EQ(layers[1]->children.at(0).name, "path");
    EXPECT_EQ(layers[2]->children.at(0).Number("x1"), 1);
    ASSERT_EQ(layers[3]->children.size(), 1u);
    EXPECT_EQ(layers[3]->children[0].Attribute("class"), "pad");
    EXPECT_EQ(layers[3]->children[0].children.size(), 2u) << "the pad's shape and its hole";
    // Nothing is drawn outside the layers but the background.
    EXPECT_EQ(svg.children.size(), 1u + layers.size());
}

// On screen (y down) the point at board angle a around (cx, cy).
std::pair<double, double> ScreenPoint(double cx, double cy, double r, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    // The whole board y is negated, centre included. For centre (100, -50), radius 40 and 90
    // degrees the board point is (100, -10), so the screen point is (100, 10).
    return {cx + r * std::cos(radians), -(cy + r * std::sin(radians))};
}

// Compares the x and y at index at and the one after it. The tolerance is needed because cos and
// sin of converted degrees are rounded: cos of 90 degrees comes out near 6e-17, not 0. A failed
// ASSERT leaves only this helper; the calling test goes on.
void ExpectPoint(const std::vector<double>& numbers, std::size_t at,
                 std::pair<double, double> expected, const std::string& what) {
    ASSERT_GE(numbers.size(), at + 2) << what;
    EXPECT_NEAR(numbers[at], expected.first, 1e-9) << what;
    EXPECT_NEAR(numbers[at + 1], expected.second, 1e-9) << what;
}

TEST(SvgWriterTest, ArcTurnsCounterClockwiseFromItsFirstAngleToItsSecond) {
    struct Case {
        // The angles as written into the record; the doubles below are the values they must be
        // read as, so "45,5" stands for 45.5.
        std::string start, end;
        double startDegrees, endDegrees;
        // True when the counter-clockwise turn is more than 180 degrees: 90 to 0 turns 270, while
        // 350 to 10 turns only 20. The turn from -90 to 90 is exactly 180 and expects false.
        bool large;
    };
    // A counter-clockwise turn on the board stays counter-clockwise on screen,
    // which is SVG's sweep flag 0 in its downward y.
    const Case cases[] = {
        {"0", "90", 0, 90, false},
        {"90", "0", 90, 0, true},
        {"0", "270", 0, 270, true},
        {"-90", "90", -90, 90, false},
        {"45,5", "100.25", 45.5, 100.25, false},
        {"350", "10", 350, 10, false},
        {"10", "350", 10, 350, true},
    };
    for (const Case& c : cases) {
        const std::string what = c.start + " to " + c.end;
        const SvgElement svg =
            Render({"FA", "0 0 100 -50 40 " + c.start + " " + c.end + " 8 1 0 0"});
        const auto drawn = Drawn(svg);
        ASSERT_EQ(drawn.size(), 1u);
        const SvgElement& path = *drawn[0];
        EXPECT_EQ(path.name, "path");
        EXPECT_EQ(path.Attribute("fill"), "none");
        EXPECT_EQ(path.Number("stroke-width"), 8);
        EXPECT_EQ(path.Attribute("stroke-linecap"), "round");
        const auto commands = ParsePathData(path.Attribute("d"));
        ASSERT_EQ(commands.size(), 2u) << what;
        EXPECT_EQ(commands[0].command, 'M');
        ExpectPoint(commands[0].numbers, 0, ScreenPoint(100, -50, 40, c.startDegrees), what);
        EXPECT_EQ(commands[1].command, 'A');
        // An SVG arc takes rx, ry, the rotation of its x axis, the large-arc flag, the sweep flag
        // and the end point, which therefore starts at index 5. The rotation a[2] is not compared,
        // as it changes nothing when both radii are equal.
        const std::vector<double>& a = commands[1].numbers;
        ASSERT_EQ(a.size(), 7u) << what;
        EXPECT_EQ(a[0], 40);
        EXPECT_EQ(a[1], 40);
        EXPECT_EQ(a[3], c.large ? 1 : 0) << what;
        EXPECT_EQ(a[4], 0) << what;
        ExpectPoint(a, 5, ScreenPoint(100, -50, 40, c.endDegrees), what);
    }
}

// SVG draws nothing for an arc that ends where it starts, so a full circle needs a stop halfway:
// "-45 315" goes from -45 to 135 and back to -45. Equal angles such as "30 30" count as a full
// turn, not as an empty arc.
TEST(SvgWriterTest, ArcWhoseAnglesSpanAFullTurnIsACircleOfTwoHalves) {
    for (const std::string angles : {"0 360", "30 30", "-45 315"}) {
        const SvgElement svg = Render({"CA", "0 0 100 -50 40 " + angles + " 8 16 0 0"});
        const auto commands = ParsePathData(Drawn(svg).at(0)->Attribute("d"));
        ASSERT_EQ(commands.size(), 3u) << angles;
        const double start = NumbersIn(angles)[0];
        ExpectPoint(commands[0].numbers, 0, ScreenPoint(100, -50, 40, start), angles);
        ExpectPoint(commands[1].numbers, 5, ScreenPoint(100, -50, 40, start + 180), angles);
        ExpectPoint(commands[2].numbers, 5, ScreenPoint(100, -50, 40, start), angles);
    }
}

// A pad's numbers are its centre, width, height, shape and hole diameter. The ellipse and the
// circle take halves: 60 by 40 gives radii 30 and 20, and a hole of 32 gives radius 16.
TEST(SvgWriterTest, PadIsDrawnByItsShapeWithItsDrillHole) {
    const SvgElement round = Render({"FP", "0 0 100 50 60 40 1 32 0 34 0 0", "100"});
    auto drawn = Drawn(round);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->name, "ellipse");
    EXPECT_EQ(drawn[0]->Number("cx"), 100);
    EXPECT_EQ(drawn[0]->Number("cy"), -50);
    EXPECT_EQ(drawn[0]->Number("rx"), 30);
    EXPECT_EQ(drawn[0]->Number("ry"), 20);
    // The hole must follow the pad's shape, or the shape would be painted over it.
    EXPECT_EQ(drawn[1]->name, "circle");
    EXPECT_EQ(drawn[1]->Number("cx"), 100);
    EXPECT_EQ(drawn[1]->Number("cy"), -50);
    EXPECT_EQ(drawn[1]->Number("r"), 16);
    // The hole shows the background through the pad.
    EXPECT_EQ(drawn[1]->Attribute("fill"), Background(round));

    const SvgElement rectangle = Render({"CP", "0 0 100 50 60 40 2 0 0 34 0 0", "101"});
    drawn = Drawn(rectangle);
    ASSERT_EQ(drawn.size(), 1u) << "no hole of size 0";
    EXPECT_EQ(drawn[0]->name, "rect");
    // A rect is placed by its corner with the smallest x and y on screen: 100 - 60 / 2 = 70 and
    // -50 - 40 / 2 = -70.
    EXPECT_EQ(drawn[0]->Number("x"), 70);
    EXPECT_EQ(drawn[0]->Number("y"), -70);
    EXPECT_EQ(drawn[0]->Number("width"), 60);
    EXPECT_EQ(drawn[0]->Number("height"), 40);
}

TEST(SvgWriterTest, OctagonPadFillsItsBoxWithEightEqualSidesWhenSquare) {
    const SvgElement svg = Render({"FP", "0 0 100 50 60 60 3 20 0 34 0 0", "100"});
    const auto drawn = Drawn(svg);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->name, "polygon");
    const std::vector<double> points = NumbersIn(drawn[0]->Attribute("points"));
    ASSERT_EQ(points.size(), 16u);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    std::vector<double> sides;
    for (std::size_t i = 0; i < 16; i += 2) {
        minX = std::min(minX, points[i]);
        maxX = std::max(maxX, points[i]);
        minY = std::min(minY, points[i + 1]);
        maxY = std::max(maxY, points[i + 1]);
        // Wraps round at the last corner: from i = 14 the next is 0, so the closing side is
        // measured too.
        const std::size_t next = (i + 2) % 16;
        sides.push_back(std::hypot(points[next] - points[i], points[next + 1] - points[i + 1]));
    }
    // The box is the centre (100, -50) on screen plus and minus half of 60.
    EXPECT_NEAR(minX, 70, 1e-9);
    EXPECT_NEAR(maxX, 130, 1e-9);
    EXPECT_NEAR(minY, -80, 1e-9);
    EXPECT_NEAR(maxY, -20, 1e-9);
    for (const double side : sides) {
        EXPECT_NEAR(side, sides[0], 1e-9);
    }
    EXPECT_EQ(drawn[1]->name, "circle");
}

TEST(SvgWriterTest, StringIsTextAtItsPositionHeightAndRotation) {
    const SvgElement svg = Render({
        "FS",
        "0 0 10 20 60 90 0 1 17 0 0 0 0 8 1",
        "A  <b> & \"c\" 'd'",
        "FS",
        "0 0 -5 7 40 0 0 1 17 0 0 0 0 8 1",
        "K\xE4se\x01",
    });
    const auto texts = svg.FindAll("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Number("x"), 10);
    EXPECT_EQ(texts[0]->Number("y"), -20);
    EXPECT_EQ(texts[0]->Number("font-size"), 60);
    // Counter-clockwise on the board is a negative rotation in SVG, about the anchor.
    EXPECT_EQ(NumbersIn(texts[0]->Attribute("transform")), (std::vector<double>{-90, 10, -20}));
    // The writer escapes the markup characters and the parser decodes them again, so equality
    // shows that the text survives the round trip, both blanks included.
    EXPECT_EQ(texts[0]->text, "A  <b> & \"c\" 'd'");
    EXPECT_EQ(texts[1]->Number("x"), -5);
    EXPECT_EQ(texts[1]->Number("y"), -7);
    EXPECT_FALSE(texts[1]->Has("transform"));
    // 8-bit text is read as Latin-1; a control character XML cannot hold is replaced.
    EXPECT_EQ(texts[1]->text, "K\xC3\xA4se\xEF\xBF\xBD");
}

// Component groups lie inside layer groups, so one component appears once for each layer it draws
// on, with its designator repeated as title. Its two labels on layer 17 are empty and must leave
// neither a text nor a group for that layer.
TEST(SvgWriterTest, ComponentIsAGroupUnderItsDesignatorWithoutItsEmptyStrings) {
    const std::string comp = "0 0 200 100 1 1 0 0 0 0 0 0.000 1 1";
    const std::string label = "0 0 200 100 60 180 0 1 17 0 0 0 0 8 1";
    const SvgElement svg = Render({
        "COMP",
        "$1",
        comp,
        "CS",
        label,
        "",
        "CS",
        label,
        "",
        "CT",
        "0 0 1 2 3 4 5 1 1 0 0",
        "CP",
        "0 0 1 2 3 4 1 0 0 34 0 0",
        "100",
        "ENDCOMP",
        "FT",
        "0 0 1 2 3 4 5 1 1 0 0",
    });
    EXPECT_TRUE(svg.FindAll("text").empty());
    // The component draws on layers 1 and 34: a group in each, the track
    // after "ENDCOMP" outside it.
    const auto groups = Groups(svg, "component");
    ASSERT_EQ(groups.size(), 2u);
    for (const SvgElement* group : groups) {
        ASSERT_EQ(group->FindAll("title").size(), 1u);
        EXPECT_EQ(group->FindAll("title")[0]->text, "$1");
    }
    EXPECT_EQ(groups[0]->FindAll("line").size(), 1u);
    EXPECT_EQ(groups[1]->FindAll("ellipse").size(), 1u);
    const auto layers = Groups(svg, "layer");
    ASSERT_EQ(layers.size(), 2u);
    // FindAll counts the track inside the component's group as well as the free one. The last
    // direct child being a line shows that the free track stands outside the group.
    EXPECT_EQ(layers[0]->FindAll("line").size(), 2u);
    EXPECT_EQ(layers[0]->children.back().name, "line");
}

// Blocks left open, by the next block or by the end of the file, and a stray
// "ENDCOMP" still make well-formed XML, which ParseSvg checks.
TEST(SvgWriterTest, ComponentsLeftOpenStillCloseTheirGroups) {
    const std::string comp = "0 0 200 100 1 1 0 0 0 0 0 0.000 1 1";
    const SvgElement svg = Render({
        "ENDCOMP",
        "COMP",
        "$1",
        comp,
        "CT",
        "0 0 1 2 3 4 5 1 1 0 0",
        "COMP",
        "$<2>",
        comp,
        "CT",
        "0 0 1 2 3 4 5 1 1 0 0",
    });
    const auto groups = Groups(svg, "component");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]->FindAll("title").at(0)->text, "$<2>");
    EXPECT_EQ(groups[0]->FindAll("g").size(), 0u) << "groups are not nested";
    EXPECT_EQ(groups[1]->FindAll("line").size(), 1u);
}

// Fields are separated by blanks, which leaves the comma free as a decimal sign, with or without
// an exponent: "2,5E1" is 25 and, as a y, becomes -25. "-0,25" becomes 0.25.
TEST(SvgWriterTest, NumbersWithADecimalCommaAreRead) {
    const SvgElement svg = Render({"FT", "0 0 12,5 -0,25 1E3 2,5E1 6 1 1 0 0"});
    const auto drawn = Drawn(svg);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->Number("x1"), 12.5);
    EXPECT_EQ(drawn[0]->Number("y1"), 0.25);
    EXPECT_EQ(drawn[0]->Number("x2"), 1000);
    EXPECT_EQ(drawn[0]->Number("y2"), -25);
}

TEST(SvgWriterTest, ADrawingBeyondTheRangeOfADoubleIsRefusedAndOneWithinItIsWritten) {
    // A box from -1E308 to 1E308 is wider than the largest double.
    EXPECT_THROW(testing::RenderText(testing::Board({"FT", "0 0 -1E308 0 1E308 0 6 1 1 0 0"})),
                 std::range_error);
    // Within the range, but beyond it in micrometres: the sizes stay numbers.
    const SvgElement svg = Render({"FT", "0 0 -1E307 0 1E307 0 6 1 1 0 0"});
    for (const std::string attribute : {"width", "height", "viewBox"}) {
        for (double number : NumbersIn(svg.Attribute(attribute))) {
            EXPECT_TRUE(std::isfinite(number)) << attribute << "=" << svg.Attribute(attribute);
        }
    }
    EXPECT_EQ(svg.Attribute("width").substr(svg.Attribute("width").size() - 2), "mm");
    // The track spans 2e307 units and the picture is expected to be 2.2e307 wide, a tenth more, at
    // 0.0254 mm (a thousandth of an inch) per unit. Dividing by 1e307 first brings the value to
    // about 0.056, where a tolerance of 1e-9 means something.
    EXPECT_NEAR(svg.Number("width") / 1e307, 2.2 * 0.0254, 1e-9);
}

TEST(SvgWriterTest, XmlTextCommentExamples) {
    struct Case {
        std::string text, xml;
    };
    // The byte E4 becomes a character reference, which keeps the output ASCII. The character 1 is
    // not allowed in XML 1.0 even as a reference, so U+FFFD takes its place.
    const Case cases[] = {{"a<b&c", "a&lt;b&amp;c"}, {"\xE4", "&#xE4;"}, {"\x01", "&#xFFFD;"}};
    for (const Case& c : cases) {
        std::string out;
        AppendXmlText(out, c.text);
        EXPECT_EQ(out, c.xml);
    }
}

}  // namespace
}  // namespace padloom
