// Writing the picture on Windows, where a rename does not replace an existing
// file by itself: the new picture must still take the destination's place.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "render/renderfile.h"
#include "tests/render/renderfiletest.h"
#include "tests/render/rendertesting.h"
#include "tests/support/win32/readonly.h"

namespace padloom {
namespace {

namespace fs = std::filesystem;
using testing::Board;

using testing::RenderFileTest;

// The board holds a single track, drawn as exactly one line element, which is what the first test
// counts.
const std::string Good = Board({"FT", "0 0 100 0 200 100 10 1 1 0 0"});

TEST_F(RenderFileTest, ReplacesAnExistingPictureAndLeavesNoTemporaryFile) {
    const std::string source = Write("board.pcb", Good);
    const std::string destination = Write("board.svg", "earlier picture");
    RenderPcbFile(source, destination);
    EXPECT_EQ(testing::ParseSvg(Read(destination)).FindAll("line").size(), 1u);
    // The second run replaces a picture the renderer wrote itself, and the listing afterwards
    // covers what either run might have left behind.
    RenderPcbFile(source, destination);
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "board.svg"}));
}

// A folder is refused before anything is written beside it; a read-only
// picture only when the rename fails, which must take the temporary file away.
TEST_F(RenderFileTest, AFailedReplaceKeepsTheDestinationAndRemovesTheTemporaryFile) {
    const std::string source = Write("board.pcb", Good);
    fs::create_directory(PathOf("taken.svg"));
    const std::string readOnly = Write("kept.svg", "earlier picture");
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    std::vector<std::pair<std::string, std::string>> destinations = {
        {PathOf("taken.svg"), ": cannot create: "}};
    if (!testing::WritableDespiteReadOnly(readOnly)) {
        destinations.emplace_back(readOnly, ": cannot replace: ");
    }
    for (const auto& [destination, failure] : destinations) {
        try {
            RenderPcbFile(source, destination);
            ADD_FAILURE() << "accepted " << destination;
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(destination + failure, 0), 0u)
                << error.what();
        }
    }
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Read(readOnly), "earlier picture");
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "kept.svg", "taken.svg"}));
}

TEST_F(RenderFileTest, AMissingFolderIsReportedWithThePath) {
    const std::string source = Write("board.pcb", Good);
    // The parent folders do not exist, so the failure comes when the file is created, before any
    // replacing; hence the other wording in the message.
    const std::string destination = PathOf("no\\such\\a.svg");
    try {
        RenderPcbFile(source, destination);
        ADD_FAILURE() << "accepted";
    } catch (const RenderError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(destination + ": cannot create: ", 0), 0u)
            << error.what();
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb"}));
}

// "-" for both: the picture passes through the standard streams byte for
// byte, as it is written into a file (no LF becomes CR LF).
TEST_F(RenderFileTest, TheProgramDrawsFromStandardInputOntoStandardOutput) {
    const std::string source = Write("board.pcb", Good);
    RenderPcbFile(source, PathOf("file.svg"));
    const std::string command = std::string("\"") + PADLOOM_RENDER_PROGRAM + "\" - - <\"" + source +
                                "\" >\"" + PathOf("piped.svg") + "\"";
    // The command interpreter strips the first and last quote of a line such as this one, so an
    // extra outer pair keeps the quotes around the paths intact. A failed run stops the test here,
    // because there would be no picture worth comparing.
    ASSERT_EQ(std::system(("\"" + command + "\"").c_str()), 0) << command;
    EXPECT_EQ(Read(PathOf("piped.svg")), Read(PathOf("file.svg")));
}

// The picture never replaces its board: a destination that is the board by
// another spelling (Windows names ignore case) fails and leaves it whole.
TEST_F(RenderFileTest, TheProgramRefusesToDrawOverItsBoard) {
    const std::string source = Write("board.pcb", Good);
    const std::string command = std::string("\"") + PADLOOM_RENDER_PROGRAM + "\" \"" + source +
                                "\" \"" + PathOf("BOARD.PCB") + "\" 2>nul";
    EXPECT_EQ(std::system(("\"" + command + "\"").c_str()), 1) << command;
    EXPECT_EQ(Read(source), Good);
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb"}));
}

}  // namespace
}  // namespace padloom
