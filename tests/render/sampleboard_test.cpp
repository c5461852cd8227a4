#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

using testing::ParseSvg;
using testing::RenderText;
using testing::SvgElement;

// The example the README shows: the converter's own output must read, and every
// record must come out as one drawing. Its string lines hold no kind names, so
// counting kind lines counts records.
TEST(SampleBoardTest, EveryRecordOfTheConvertedSampleIsDrawn) {
    std::ifstream in(PADLOOM_SOURCE_DIR "/examples/sample-board.pcb", std::ios::binary);
    ASSERT_TRUE(in) << "examples/sample-board.pcb";
    std::ostringstream text;
    text << in.rdbuf();
    const std::string pcb = text.str();

    std::map<std::string, int> kinds;
    std::istringstream lines(pcb);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ++kinds[line];
    }
    const SvgElement svg = ParseSvg(RenderText(pcb));
    EXPECT_EQ(svg.FindAll("line").size(), kinds["FT"] + kinds["CT"]);
    EXPECT_EQ(svg.FindAll("path").size(), kinds["FA"] + kinds["CA"]);
    EXPECT_EQ(svg.FindAll("ellipse").size(), kinds["FP"] + kinds["CP"]);
    // A component is a group in each layer it draws on, under its designator.
    std::set<std::string> designators;
    for (const SvgElement* group : testing::Groups(svg, "component")) {
        designators.insert(group->FindAll("title").at(0)->text);
    }
    EXPECT_EQ(designators.size(), kinds["COMP"]);
    // A component's two strings are empty and not drawn.
    EXPECT_EQ(svg.FindAll("text").size(), kinds["FS"] + kinds["CS"] - 2 * kinds["COMP"]);
    EXPECT_GT(kinds["FT"] * kinds["FA"] * kinds["FP"] * kinds["CP"] * kinds["COMP"], 0)
        << "the sample holds every record kind";
}

}  // namespace
}  // namespace padloom
