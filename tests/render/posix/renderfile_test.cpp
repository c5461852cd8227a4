/*
 * Tests turning a board file into an SVG file, first through RenderPcbFile in the test's own
 * process and then through the built program run by a shell. The library tests expect either a
 * finished picture or a RenderError whose text names the place and reason, with an existing
 * destination left as it was. The program tests check the exit status (0 for success, 1 for a
 * failure, 64 for wrong usage) together with the exact split between standard output and standard
 * error. Many tests end by listing the folder's names, so a leftover partial or temporary file
 * makes them fail.
 */
#include "render/renderfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/common/version.h"
#include "tests/render/renderfiletest.h"
#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

namespace fs = std::filesystem;
using testing::Board;

// Adds running the program to the shared fixture of the same name, whose dir_, Write, Read, PathOf
// and Names the tests use.
class RenderFileTest : public testing::RenderFileTest {
protected:
    // Runs the program with the arguments; its exit status, and what it wrote.
    int Run(const std::string& arguments, std::string* out = nullptr, std::string* err = nullptr) {
        // The captured output goes beside the test's folder and not into it, so that Names() shows
        // only the test's own files and what the program made.
        const std::string outPath = (dir_.parent_path() / (dir_.filename().string() + ".out"));
        const std::string errPath = (dir_.parent_path() / (dir_.filename().string() + ".err"));
        const int status = std::system((std::string(PADLOOM_RENDER_PROGRAM) + " " + arguments +
                                        " >" + outPath + " 2>" + errPath)
                                           .c_str());
        if (out != nullptr) {
            *out = Read(outPath);
        }
        if (err != nullptr) {
            *err = Read(errPath);
        }
        fs::remove(outPath);
        fs::remove(errPath);
        // system() returns a wait status, not the exit code itself. -1 cannot be mistaken for an
        // exit status, as those run from 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

const std::string Good = Board({"FT", "0 0 100 0 200 100 10 1 1 0 0"});
// The fault on line 9: a track line of nine values, after a pad's name line.
const std::string CutShort =
    Board({"FT", "0 0 100 0 200 100 10 1 1 0 0", "FP", "0 0 1 2 3 4 1 0 0 34 0 0", "100", "FT",
           "0 0 100 0 200 100 10 1 1"});

TEST_F(RenderFileTest, WritesThePictureAndNothingElse) {
    const std::string source = Write("board.pcb", Good);
    RenderPcbFile(source, PathOf("board.svg"));
    // The exact set of names also shows that no temporary file stays behind after success.
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "board.svg"}));
    EXPECT_EQ(testing::ParseSvg(Read(PathOf("board.svg"))).FindAll("line").size(), 1u);
    // Not the private mode of a temporary file.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // picture's mode must be 0644.
    umask(mask);
    EXPECT_EQ(fs::status(PathOf("board.svg")).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(RenderFileTest, MalformedFileNamesItsLineAndLeavesNoFileBehind) {
    const std::string source = Write("board.pcb", CutShort);
    const std::string kept = Write("kept.svg", "earlier picture");
    // Run once for a destination that does not exist and once for one that does: the first must
    // not appear, the second must keep its content.
    for (const std::string& destination : {PathOf("board.svg"), kept}) {
        try {
            RenderPcbFile(source, destination);
            ADD_FAILURE() << "accepted";
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()),
                      source + ":9: expected 11 values on a track line, found 9");
        }
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "kept.svg"}));
    EXPECT_EQ(Read(kept), "earlier picture");
}

TEST_F(RenderFileTest, FileFailuresAreReportedWithTheirPath) {
    const std::string source = Write("board.pcb", Good);
    const struct {
        std::string source, destination, message;
    } cases[] = {
        {PathOf("missing.pcb"), PathOf("a.svg"),
         PathOf("missing.pcb") + ": cannot open: No such file or directory"},
        {dir_.string(), PathOf("a.svg"), dir_.string() + ": cannot open: Is a directory"},
        {source, PathOf("no/such/folder/a.svg"),
         PathOf("no/such/folder/a.svg") + ": cannot create: No such file or directory"},
        // A folder is refused before anything is written beside it.
        {source, PathOf("taken.svg"), PathOf("taken.svg") + ": cannot create: Is a directory"},
    };
    // Has to exist before the loop reaches the last case; the table above holds only its path.
    fs::create_directory(PathOf("taken.svg"));
    for (const auto& c : cases) {
        try {
            RenderPcbFile(c.source, c.destination);
            ADD_FAILURE() << "accepted " << c.destination;
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The folder itself is listed, but neither a.svg nor any file written on the way to a failure.
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "taken.svg"}));
}

TEST_F(RenderFileTest, ProgramExitStatusesAndMessages) {
    const std::string source = Write("board.pcb", Good);
    const std::string bad = Write("bad.pcb", CutShort);
    std::string out, err;

    EXPECT_EQ(Run(source + " " + PathOf("board.svg"), &out, &err), 0);
    // Success is silent on both streams.
    EXPECT_EQ(out + err, "");
    EXPECT_TRUE(fs::exists(PathOf("board.svg")));

    // Failures in the form "padloom-render: PLACE: MESSAGE", with the system's reason.
    const struct {
        std::string arguments, message;
    } failures[] = {
        {bad + " " + PathOf("bad.svg"),
         "padloom-render: " + bad + ":9: expected 11 values on a track line, found 9\n"},
        {PathOf("missing.pcb") + " " + PathOf("bad.svg"),
         "padloom-render: " + PathOf("missing.pcb") + ": cannot open: No such file or directory\n"},
        {"- " + PathOf("bad.svg") + " <" + dir_.string(),
         "padloom-render: (standard input): cannot read: Is a directory\n"},
        // The picture never replaces its board, however the path is spelt.
        {source + " " + source, "padloom-render: " + source + ": the same file as " + source +
                                    "; the picture would replace the board\n"},
        {source + " " + dir_.string() + "/./board.pcb",
         "padloom-render: " + dir_.string() + "/./board.pcb: the same file as " + source +
             "; the picture would replace the board\n"},
    };
    // Each failure keeps standard output empty, so a caller who pipes the picture never receives
    // the message in it. The board given as "-" is redirected from a folder, which the shell can
    // open but the program cannot read.
    for (const auto& c : failures) {
        EXPECT_EQ(Run(c.arguments, &out, &err), 1) << c.arguments;
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(out, "");
    }
    EXPECT_FALSE(fs::exists(PathOf("bad.svg")));
    // After the two cases that name the board as its own destination, its bytes must be unchanged.
    EXPECT_EQ(Read(source), Good);

    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(Run(help, &out, &err), 0);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(out.rfind("Usage: padloom-render [OPTION]... BOARD.pcb OUT.svg\n", 0), 0u) << out;
        EXPECT_EQ(err, "");
    }
    EXPECT_EQ(Run("--version", &out, &err), 0);
    EXPECT_EQ(out, "padloom-render " PADLOOM_VERSION "\n");

    // In turn: no arguments, one path, three paths, an unknown option, an empty source and an
    // empty destination. The quotes make the shell pass an empty argument; without them it would
    // vanish and the case would become a wrong count.
    for (const std::string& arguments :
         std::vector<std::string>{"", source, source + " a.svg b.svg", "-x a b",
                                  "'' " + PathOf("empty.svg"), source + " ''"}) {
        EXPECT_EQ(Run(arguments, &out, &err), 64) << arguments;
        EXPECT_EQ(out, "") << arguments;
        // Searched for anywhere in the text, since other words may come before the usage line.
        EXPECT_NE(err.find("Usage: padloom-render [OPTION]... BOARD.pcb OUT.svg\n"),
                  std::string::npos)
            << arguments;
    }
    // Only the first run made a picture; none of the failures or wrong usages after it left a
    // file.
    EXPECT_EQ(Names(), (std::set<std::string>{"bad.pcb", "board.pcb", "board.svg"}));
}

// "-" reads standard input and writes standard output; a path after "--" may
// start with '-'.
TEST_F(RenderFileTest, ProgramUsesTheStandardStreamsForADash) {
    const std::string source = Write("board.pcb", Good);
    std::string out, err;
    EXPECT_EQ(Run("- - <" + source, &out, &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(testing::ParseSvg(out).FindAll("line").size(), 1u);

    // The same picture from a file onto standard output, and from standard
    // input into a file named with a leading '-'.
    std::string fromFile;
    EXPECT_EQ(Run(source + " -", &fromFile, &err), 0);
    // The picture read from standard input is the yardstick for the two other routes, so the later
    // runs must not overwrite "out".
    EXPECT_EQ(fromFile, out);
    // Called directly because the name must begin with '-', which needs a relative path and so a
    // change of folder first. The program's path must still resolve from there. The "-" after "--"
    // still means standard input.
    const int named = std::system(
        ("cd " + dir_.string() + " && " + PADLOOM_RENDER_PROGRAM + " -- - -x.svg <board.pcb")
            .c_str());
    EXPECT_TRUE(WIFEXITED(named) && WEXITSTATUS(named) == 0) << named;
    EXPECT_EQ(Read(PathOf("-x.svg")), out);

    // A full device as standard output: the system's reason.
    const std::string errPath = PathOf("err.txt");
    // Run would add its own redirection of standard output after this one, and the last one wins.
    // /dev/full accepts being opened and fails each write with "no space left".
    const int status = std::system(
        (std::string(PADLOOM_RENDER_PROGRAM) + " " + source + " - >/dev/full 2>" + errPath)
            .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(Read(errPath),
              "padloom-render: (standard output): cannot write: No space left on device\n");
}

TEST_F(RenderFileTest, ADrawingTooLargeToShowIsAFailureOfTheSource) {
    // Each end is a finite double, but the width between them, 2E308, is beyond the largest double
    // of about 1.8E308.
    const std::string source = Write("board.pcb", Board({"FT", "0 0 -1E308 0 1E308 0 6 1 1 0 0"}));
    try {
        RenderPcbFile(source, PathOf("board.svg"));
        ADD_FAILURE() << "accepted";
    } catch (const RenderError& error) {
        // No line number here: the fault lies in the extent of the whole drawing and not in a
        // single record.
        EXPECT_EQ(std::string(error.what()), source + ": the drawing is too large to show");
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb"}));
}

}  // namespace
}  // namespace padloom
