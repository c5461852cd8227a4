/*
 * Renders small boards to SVG and checks the view box, the physical size and the background
 * against an extent worked out a second time from the drawn elements. DrawnExtent walks what Drawn
 * returns and grows an Extent, ViewBoxOf reads the box the picture declares, and ExpectInside
 * compares the two. Board y points up and SVG y down, so a board point at y 1000 is expected at
 * -1000 in the picture. Only the rotation test calls TextExtent directly, and its corners are in
 * board coordinates.
 */
#include "render/drawingbounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

using testing::Drawn;
using testing::NumbersIn;
using testing::ParsePathData;
using testing::Render;
using testing::SvgElement;

// An upright rectangle in SVG coordinates.
struct Extent {
    // Starts inside out, so the first Add sets all four sides. With nothing added, left stays
    // greater than right.
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    void Add(double x, double y, double reach = 0) {
        left = std::min(left, x - reach);
        right = std::max(right, x + reach);
        top = std::min(top, y - reach);
        bottom = std::max(bottom, y + reach);
    }
};

// What each element covers, worked out from its attributes alone. For a text
// only a lower estimate: its anchor and a point half a height per character
// along its baseline.
Extent DrawnExtent(const SvgElement& svg) {
    Extent extent;
    for (const SvgElement* e : Drawn(svg)) {
        if (e->name == "line") {
            // A stroke lies half on each side of its line: a width of 20 reaches 10 beyond the end
            // points.
            const double reach = e->Number("stroke-width") / 2;
            extent.Add(e->Number("x1"), e->Number("y1"), reach);
            extent.Add(e->Number("x2"), e->Number("y2"), reach);
        } else if (e->name == "path") {
            const double reach = e->Number("stroke-width") / 2;
            for (const auto& command : ParsePathData(e->Attribute("d"))) {
                const auto& n = command.numbers;
                // The last two numbers of a command are its end point, also for an arc, whose
                // radii and flags come before them. Each command must therefore carry at least two
                // numbers. A bulge between two end points is not counted, so an arc gives a lower
                // estimate.
                extent.Add(n[n.size() - 2], n[n.size() - 1], reach);
            }
        } else if (e->name == "ellipse") {
            extent.Add(e->Number("cx") - e->Number("rx"), e->Number("cy") - e->Number("ry"));
            extent.Add(e->Number("cx") + e->Number("rx"), e->Number("cy") + e->Number("ry"));
        } else if (e->name == "circle") {
            extent.Add(e->Number("cx"), e->Number("cy"), e->Number("r"));
        } else if (e->name == "rect") {
            extent.Add(e->Number("x"), e->Number("y"));
            extent.Add(e->Number("x") + e->Number("width"), e->Number("y") + e->Number("height"));
        } else if (e->name == "polygon") {
            const auto points = NumbersIn(e->Attribute("points"));
            // The list is flat, x and y in turn; the bound i + 1 keeps an odd last number from
            // being read as a pair.
            for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
                extent.Add(points[i], points[i + 1]);
            }
        } else if (e->name == "text") {
            const double x = e->Number("x"), y = e->Number("y");
            double degrees = 0;
            if (e->Has("transform")) {
                degrees = NumbersIn(e->Attribute("transform")).at(0);
            }
            // For example, 8 characters at font size 60 give a point 240 along the baseline. SVG
            // angles turn clockwise on screen because y points down, so a rotation of -90 puts
            // that point 240 above the anchor.
            const double along = 0.5 * e->Number("font-size") * e->text.size();
            const double radians = degrees * std::numbers::pi / 180;
            extent.Add(x, y);
            extent.Add(x + along * std::cos(radians), y + along * std::sin(radians));
        } else {
            // A shape without a branch here would go unmeasured and the checks would pass without
            // it, so it fails the test.
            ADD_FAILURE() << "unexpected element " << e->name;
        }
    }
    return extent;
}

struct ViewBox {
    double left, top, width, height;
};

ViewBox ViewBoxOf(const SvgElement& svg) {
    const auto n = NumbersIn(svg.Attribute("viewBox"));
    EXPECT_EQ(n.size(), 4u);
    return {n.at(0), n.at(1), n.at(2), n.at(3)};
}

// The comparisons are strict: a box that only touches the drawing fails, which is what demands a
// margin on every side.
void ExpectInside(const Extent& extent, const ViewBox& box) {
    EXPECT_LT(box.left, extent.left);
    EXPECT_LT(box.top, extent.top);
    EXPECT_GT(box.left + box.width, extent.right);
    EXPECT_GT(box.top + box.height, extent.bottom);
}

TEST(DrawingBoundsTest, ViewBoxHoldsEverythingWithAMarginAndNoMore) {
    const SvgElement svg = Render({
        "FT",
        "0 0 -300 -200 -100 -250 20 1 1 0 0",
        "FA",
        "0 0 500 400 100 0 360 10 16 0 0",
        "FP",
        "0 0 -400 600 80 50 1 30 0 34 0 0",
        "100",
        "FP",
        "0 0 900 -100 60 60 3 30 0 34 0 0",
        "101",
        "FP",
        "0 0 0 0 100 40 2 0 0 34 0 0",
        "102",
        "FS",
        "0 0 700 700 50 90 0 1 17 0 0 0 0 8 1",
        "VERTICAL",
        "FS",
        "0 0 -600 0 40 180 0 1 17 0 0 0 0 8 1",
        "BACKWARDS",
    });
    const Extent extent = DrawnExtent(svg);
    const ViewBox box = ViewBoxOf(svg);
    ExpectInside(extent, box);
    // Not much larger than the drawing: at most a tenth of the larger side more,
    // counting the text's full height and advance the estimate above leaves out.
    const double slack = 0.1 * std::max(box.width, box.height) + 60;
    EXPECT_LT(extent.left - box.left, slack);
    EXPECT_LT(extent.top - box.top, slack);
    EXPECT_LT(box.left + box.width - extent.right, slack);
    EXPECT_LT(box.top + box.height - extent.bottom, slack);
    // The picture keeps the board's size at 0.0254 mm per unit, to a micrometre.
    EXPECT_EQ(svg.Attribute("width").substr(svg.Attribute("width").size() - 2), "mm");
    // 1000 units come out as 25.4 mm; the tolerance is half of the third decimal.
    EXPECT_NEAR(NumbersIn(svg.Attribute("width")).at(0), box.width * 0.0254, 0.0005);
    EXPECT_NEAR(NumbersIn(svg.Attribute("height")).at(0), box.height * 0.0254, 0.0005);
    // The background covers the view.
    const SvgElement& background = svg.children.at(0);
    EXPECT_EQ(background.name, "rect");
    // Compared exactly, not within a tolerance: the rectangle must repeat the four numbers of the
    // view box.
    EXPECT_EQ(NumbersIn(background.Attribute("x") + " " + background.Attribute("y") + " " +
                        background.Attribute("width") + " " + background.Attribute("height")),
              (std::vector<double>{box.left, box.top, box.width, box.height}));
}

TEST(DrawingBoundsTest, ArcCountsOnlyThePartOfItsCircleItCovers) {
    // A quarter from (1000, 0) to (0, 1000); the rest of its circle would reach -1000.
    const ViewBox box = ViewBoxOf(Render({"FA", "0 0 0 0 1000 0 90 10 1 0 0"}));
    // The quarter's own left edge is near 0, so -200 leaves room for a margin but not for the
    // whole circle. The -1005 and 1005 below are the radius plus half the stroke width of 10.
    EXPECT_GT(box.left, -200);
    EXPECT_LT(box.top + box.height, 200);
    EXPECT_LT(box.top, -1005);
    EXPECT_GT(box.left + box.width, 1005);
    // The same quarter turned round: from (0, 1000) over (-1000, 0) to (0, -1000)... half.
    const ViewBox half = ViewBoxOf(Render({"FA", "0 0 0 0 1000 90 270 10 1 0 0"}));
    // The leftmost point, at 180 degrees, is neither end of this arc; bounds taken from the end
    // points alone would stop near x = 0.
    EXPECT_LT(half.left, -1005);
    EXPECT_LT(half.left + half.width, 200);
}

TEST(DrawingBoundsTest, TextExtentFollowsItsRotation) {
    Text text;
    text.x = 100;
    text.y = 50;
    text.height = 10;
    text.rotation = 90;
    const TextCorners corners = TextExtent(text, 5);
    // Upwards along the baseline, leftwards for the height, rightwards for the descent.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    // Taking minima and maxima makes the check independent of the order of the corners. A quarter
    // turn carries the baseline from +x to +y and the height from +y to -x, hence 100 - 10 on the
    // left.
    for (const Point& p : corners.corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_DOUBLE_EQ(minY, 50);
    EXPECT_DOUBLE_EQ(maxY, 50 + 5 * TextAdvance * 10);
    EXPECT_DOUBLE_EQ(minX, 100 - 10);
    EXPECT_DOUBLE_EQ(maxX, 100 + TextDescent * 10);
}

TEST(DrawingBoundsTest, EmptyDrawingAndEmptyTextsGiveAViewAroundTheOrigin) {
    // The empty text stands at (5000, 5000) to show that its anchor doesn't count: a view drawn
    // around that point would fail the checks on left and top, and one stretched to reach it would
    // exceed the width limit.
    for (const SvgElement& svg :
         {Render({}), Render({"FS", "0 0 5000 5000 60 0 0 1 17 0 0 0 0 8 1", ""})}) {
        const ViewBox box = ViewBoxOf(svg);
        EXPECT_LT(box.left, 0);
        EXPECT_LT(box.top, 0);
        EXPECT_GT(box.left + box.width, 0);
        EXPECT_GT(box.top + box.height, 0);
        EXPECT_LT(box.width, 1000);
        EXPECT_TRUE(Drawn(svg).empty());
    }
}

}  // namespace
}  // namespace padloom
