// How a conversion ends on a failure: what the destination keeps, which
// failure goes on, and that both files are closed on every way out.

#include <gtest/gtest.h>

#include "convert/convert.h"
#include "tests/convert/conversionrun.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

using testing::ConversionRun;
using testing::ConvertListing;
using testing::ConvertPaths;
using testing::Header;
using testing::HeldOpen;
using testing::Listing;
using testing::ReadBytes;
using testing::Record;
using testing::TempFolder;
using testing::WriteBytes;

// Runs Convert on real files in temporary folders and checks what is left behind once it has
// stopped. ConvertListing and ConvertPaths turn an escaping exception into a kind and a message,
// so a test can go on after a failure to compare the destination's bytes and ask whether a file is
// still held open. The expectations rest on an order of steps: the source is opened first, then
// the destination is created, then records are written piece by piece while their fields are read.
const std::string Pad =
    Record({"Punkt", "", "", "", "", "2540", "1270", "", "1524", "1524", "", "813"});

// Each row spoils one field between two good pads. The two numeric rows fail for different
// reasons: 1e500 is beyond the range of a double, about 1.8e308, and stops the first coordinate,
// while 1e19 fits a double but not a signed 64-bit integer, which ends near 9.2e18.
TEST(ConvertFailure, TheDestinationKeepsWhatWasWrittenBeforeTheFailure) {
    struct Case {
        const char* name;
        std::string line;
        // The begun record up to the bad field. Lengths are divided by 25.4, so a text at 254, 508
        // with size 1270 leaves "0 0 10 20 50 " before its rotation fails. The rectangle leaves
        // nothing, because its extents are read before its first track is written.
        std::string residue;
        const char* kind;
        const char* message;
    } const cases[] = {
        {"rectangle failing in an extent",
         Record({"Rechteck", "20", "", "", "", "254", "508", "127", "25.4"}), "", "EConvertError",
         "'25.4' is not a valid integer value"},
        {"text without its seventeenth field",
         Record({"Text", "16", "", "", "", "254", "508", "R1", "1270", "", "", "", "", "", "", ""},
                "0"),
         "FS\r\n0 0 10 20 50 ", "EConvertError", "'' is not a valid floating point value"},
        {"line without its width",
         Record({"Linie", "16", "", "", "", "2540", "0", "5080", "2540"}, "254"),
         "FT\r\n0 0 100 0 200 100 ", "EConvertError", "'' is not a valid integer value"},
        // a text line whose string holds "Linie" goes to the line rule first
        {"text whose string holds Linie",
         Record({"Text", "16", "", "", "", "254", "508", "Linie", "1270", "", "", "", "", "", "",
                 "", "0"}),
         "FT\r\n0 0 10 20 ", "EConvertError", "'Linie' is not a valid integer value"},
        {"real length 1e500",
         Record({"Text", "16", "", "", "", "1e500", "508", "R1", "1270", "", "", "", "", "", "", "",
                 "0"}),
         "FS\r\n", "EOverflow", "Floating point overflow"},
        {"rotation 1e19",
         Record({"Text", "16", "", "", "", "254", "508", "R1", "1270", "", "", "", "", "", "", "",
                 "1e19"}),
         "FS\r\n0 0 10 20 50 ", "EInvalidOp", "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        // the pad before is kept, the pad after is never read
        const ConversionRun run = ConvertListing(Listing({Pad, c.line, Pad}));
        // The pad gives 2540 / 25.4 = 100, 1270 / 25.4 = 50, 1524 / 25.4 = 60 and 813 / 25.4 =
        // 32.007, rounded to 32. No Footer follows, since a failure skips the end of the file.
        EXPECT_EQ(
            std::string(Header) + "FP\r\n0 0 100 50 60 60 1 32 0 34 0 0\r\n100\r\n" + c.residue,
            run.output)
            << c.name;
        EXPECT_EQ(c.kind, run.failureKind) << c.name;
        EXPECT_EQ(c.message, run.failure) << c.name;
        EXPECT_TRUE(run.shown.empty()) << c.name;
    }
}

TEST(ConvertFailure, ClosesBothFilesOnEveryWayOut) {
    TempFolder folder;
    const std::string source = folder.File("listing.txt");
    const std::string destination = folder.File("board.pcb");
    // One listing converts, one is turned away at the header check and one breaks off inside a
    // pad. All three elements must be std::string, or the type of the braced list cannot be
    // deduced.
    for (const std::string& listing :
         {Listing({Pad}), std::string("x\nno header\n"), Listing({Pad, "Punkt\tbad"})}) {
        WriteBytes(source, listing);
        ConvertPaths(source, destination);
        EXPECT_FALSE(HeldOpen(source, false)) << listing;
        EXPECT_FALSE(HeldOpen(destination, true)) << listing;
    }
    // the destination cannot be created: the source is closed again
    WriteBytes(source, Listing({Pad}));
    const ConversionRun run = ConvertPaths(source, folder.File("missing/board.pcb"));
    EXPECT_EQ("EInOutError", run.failureKind);
    EXPECT_EQ("Invalid filename", run.failure);
    EXPECT_FALSE(HeldOpen(source, false));
}

TEST(ConvertFailure, AMissingSourceCreatesNothing) {
    TempFolder folder;
    // The check below asks for the file itself, because even an empty board.pcb would mean the
    // destination was created before the source was opened.
    const ConversionRun run = ConvertPaths(folder.File("none.txt"), folder.File("board.pcb"));
    EXPECT_EQ("File not found", run.failure);
    EXPECT_FALSE(std::filesystem::exists(folder.File("board.pcb")));
}

TEST(ConvertFailure, TheSameFileAsSourceAndDestinationIsLeftAsItWas) {
    TempFolder folder;
    const std::string path = folder.File("listing.txt");
    const std::string listing = Listing({Pad, "Bauteil", "END"});
    WriteBytes(path, listing);
    const ConversionRun run = ConvertPaths(path, path);
    EXPECT_EQ("EInOutError", run.failureKind);
    EXPECT_EQ("I/O error 32", run.failure);
    // The bytes must match in full: opening the destination for writing must not have emptied the
    // listing first.
    EXPECT_EQ(listing, run.output);
    EXPECT_FALSE(HeldOpen(path, false));
}

TEST(ConvertFailure, EmptyPathsWithoutStandardStreams) {
    SetStandardStreamsAvailable(false);
    TempFolder folder;
    WriteBytes(folder.File("listing.txt"), Listing({Pad}));
    ConversionRun run = ConvertPaths(folder.File("listing.txt"), "");
    EXPECT_EQ("I/O error 105", run.failure);
    EXPECT_FALSE(HeldOpen(folder.File("listing.txt"), false));

    WriteBytes(folder.File("board.pcb"), "an older board");
    // Unlike a missing source file, an empty source path fails only after the destination has been
    // created, so the older board is already gone.
    run = ConvertPaths("", folder.File("board.pcb"));
    EXPECT_EQ("I/O error 6", run.failure);
    EXPECT_EQ("", run.output);
    EXPECT_FALSE(HeldOpen(folder.File("board.pcb"), true));
}

}  // namespace
}  // namespace padloom
