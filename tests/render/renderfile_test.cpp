/*
 * Checks rendering from file to file, first by calling RenderPcbFile and then by running the
 * padloom-render program. Each test gets its own folder, writes a listing there, renders it and
 * compares the error text or exit status with what is expected. Names() then shows whether
 * anything besides the expected files was left in the folder, temporary files included. Good and
 * CutShort are the accepted and the refused input that the tests share.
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

#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

namespace fs = std::filesystem;
using testing::Board;

// A fresh folder per test, removed afterwards.
class RenderFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp requires the name to end in six X characters and overwrites them in place, so it
        // needs this writable string, and the folder's real name is in it only after the call.
        std::string pattern = (fs::temp_directory_path() / "render_test.XXXXXX").string();
        // A fatal failure here makes the test framework skip the test's body, so no test runs
        // without its folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::string Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed out. Binary mode keeps the CR LF line ends
        // as given.
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }

    // Gives an empty string for a file that cannot be opened, so an empty result does not prove
    // that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::set<std::string> Names() const {
        // A set, because a folder is listed in no fixed order. Subfolders are included by name,
        // but their contents are not.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Runs the program with the arguments; its exit status, and what it wrote.
    int Run(const std::string& arguments, std::string* out = nullptr, std::string* err = nullptr) {
        // Placed next to dir_ and not inside it, or Names() would list the captured output too.
        const std::string outPath = (dir_.parent_path() / (dir_.filename().string() + ".out"));
        const std::string errPath = (dir_.parent_path() / (dir_.filename().string() + ".err"));
        // The text goes to the shell as it is, with nothing quoted, so the arguments and the
        // folder's path must not hold blanks or shell characters that are not meant as such.
        const int status = std::system((std::string(PADLOOM_RENDER_PROGRAM) + " " + arguments +
                                        " >" + outPath + " 2>" + errPath)
                                           .c_str());
        if (out != nullptr) {
            *out = Read(outPath);
        }
        if (err != nullptr) {
            *err = Read(errPath);
        }
        // TearDown removes only dir_, so these have to go here, after they have been read.
        fs::remove(outPath);
        fs::remove(errPath);
        // The raw result packs the exit code together with how the process ended. If the shell did
        // not exit normally, -1 is returned, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Stays empty until SetUp has made the folder; the other helpers build their paths from it.
    fs::path dir_;
};

// Its one track is what the count of a single "line" element in the picture rests on.
const std::string Good = Board({"FT", "0 0 100 0 200 100 10 1 1 0 0"});
// The fault on line 9: a track line of nine values, after a pad's name line.
const std::string CutShort =
    Board({"FT", "0 0 100 0 200 100 10 1 1 0 0", "FP", "0 0 1 2 3 4 1 0 0 34 0 0", "100", "FT",
           "0 0 100 0 200 100 10 1 1"});

TEST_F(RenderFileTest, WritesThePictureAndNothingElse) {
    const std::string source = Write("board.pcb", Good);
    RenderPcbFile(source, PathOf("board.svg"));
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "board.svg"}));
    EXPECT_EQ(testing::ParseSvg(Read(PathOf("board.svg"))).FindAll("line").size(), 1u);
    // Not the private mode of a temporary file.
    const mode_t mask = umask(0);
    // There is no call that only reads the mask, so it is set to 0 and restored straight away.
    umask(mask);
    // A mask of 027, for example, gives 0666 & ~027 = 0640.
    EXPECT_EQ(fs::status(PathOf("board.svg")).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(RenderFileTest, MalformedFileNamesItsLineAndLeavesNoFileBehind) {
    const std::string source = Write("board.pcb", CutShort);
    const std::string kept = Write("kept.svg", "earlier picture");
    // Covers both a destination that does not exist yet and one that does, whose earlier content
    // must survive a failed rendering.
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
    // Opening errors name the source, while creating and replacing errors name the destination, so
    // a user can see which of the two paths to correct.
    const struct {
        std::string source, destination, message;
    } cases[] = {
        {PathOf("missing.pcb"), PathOf("a.svg"),
         PathOf("missing.pcb") + ": cannot open: No such file or directory"},
        {dir_.string(), PathOf("a.svg"), dir_.string() + ": cannot open: Is a directory"},
        {source, PathOf("no/such/folder/a.svg"),
         PathOf("no/such/folder/a.svg") + ": cannot create: No such file or directory"},
        // The picture is complete before the rename fails: its temporary file must go.
        {source, PathOf("taken.svg"), PathOf("taken.svg") + ": cannot replace: Is a directory"},
    };
    // Must come before the loop: it is this folder that the finished picture cannot replace.
    fs::create_directory(PathOf("taken.svg"));
    for (const auto& c : cases) {
        try {
            RenderPcbFile(c.source, c.destination);
            // Notes the failure and lets the loop go on to the other cases.
            ADD_FAILURE() << "accepted " << c.destination;
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // "taken.svg" is still the folder, and the three other failures have added no entry.
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb", "taken.svg"}));
}

TEST_F(RenderFileTest, ProgramExitStatusesAndMessages) {
    const std::string source = Write("board.pcb", Good);
    const std::string bad = Write("bad.pcb", CutShort);
    std::string out, err;

    EXPECT_EQ(Run(source + " " + PathOf("board.svg"), &out, &err), 0);
    EXPECT_EQ(out + err, "");
    EXPECT_TRUE(fs::exists(PathOf("board.svg")));

    EXPECT_EQ(Run(bad + " " + PathOf("bad.svg"), &out, &err), 1);
    // The program prints the message of the RenderError and a line end, with the source's path and
    // the line number in front.
    EXPECT_EQ(err, bad + ":9: expected 11 values on a track line, found 9\n");
    EXPECT_FALSE(fs::exists(PathOf("bad.svg")));

    EXPECT_EQ(Run("--help", &out, &err), 0);
    // The second argument limits the search to position 0, so the usage text has to open the
    // output.
    EXPECT_EQ(out.rfind("usage: padloom-render BOARD.pcb OUT.svg\n", 0), 0u) << out;

    // Too few paths, too many, and an unknown option. All must give status 64, apart from the
    // status 1 of a listing that cannot be read.
    for (const std::string& arguments :
         std::vector<std::string>{"", source, source + " a.svg b.svg", "-x a b"}) {
        EXPECT_EQ(Run(arguments, &out, &err), 64) << arguments;
        // The usage line may stand anywhere in the error output, which leaves room for a message
        // before it.
        EXPECT_NE(err.find("usage: padloom-render BOARD.pcb OUT.svg\n"), std::string::npos)
            << arguments;
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"bad.pcb", "board.pcb", "board.svg"}));
}

// -1E308 and 1E308 can each be read, but their distance of 2E308 overflows a double. No single
// line is at fault, so only the path precedes the message.
TEST_F(RenderFileTest, ADrawingTooLargeToShowIsAFailureOfTheSource) {
    const std::string source = Write("board.pcb", Board({"FT", "0 0 -1E308 0 1E308 0 6 1 1 0 0"}));
    try {
        RenderPcbFile(source, PathOf("board.svg"));
        ADD_FAILURE() << "accepted";
    } catch (const RenderError& error) {
        EXPECT_EQ(std::string(error.what()), source + ": the drawing is too large to show");
    }
    // The failure must leave neither the picture nor a temporary file.
    EXPECT_EQ(Names(), (std::set<std::string>{"board.pcb"}));
}

}  // namespace
}  // namespace padloom
