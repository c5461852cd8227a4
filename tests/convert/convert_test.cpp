// The course of a conversion: the header check, the component markers and the
// order of the keyword tests, through Convert on real files.

#include "convert/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/convert/conversionrun.h"

namespace padloom {
namespace {

using testing::ConversionRun;
using testing::ConvertListing;
using testing::Footer;
using testing::Header;
using testing::Listing;
using testing::Record;

// Field values come out divided by 25.4 in the expected records: 2540 and 1270 become 100 and 50
// in FreePad, 1524 becomes 60, and 813 / 25.4 = 32.008 becomes 32. Most other values here are
// multiples of 25.4, so the expected numbers can be checked by hand.
const std::string Pad =
    Record({"Punkt", "", "", "", "", "2540", "1270", "", "1524", "1524", "", "813"});
// The position 5080, 2540 becomes the 200 100 that Block repeats in its "0 0 200 100" lines. The
// name IC1 does not reach the output: the string line after each CS record in Block is empty.
const std::string Package =
    Record({"Gehaeuse", "IC1", "", "", "", "5080", "2540", "", "", "", "180"});
// Layer 16 is one that converts. The end points 2540, 0 and 5080, 2540 become 100 0 and 200 100 in
// FreeTrack, and the width 254 becomes 10.
const std::string Line = Record({"Linie", "16", "", "", "", "2540", "0", "5080", "2540", "254"});

// The string sits in field 8, between the position and the height 1270, which becomes 50. Whatever
// is passed as rest follows the last field, so a test can put further keywords behind a complete
// text record.
std::string Text(std::string_view layer, std::string_view string, std::string_view rest = {}) {
    return Record(
        {"Text", layer, "", "", "", "254", "508", string, "1270", "", "", "", "", "", "", "", "0"},
        rest);
}

// The number is the running count of packages, not part of the name. It is a single char, so this
// helper can only describe components 1 to 9.
std::string Block(char number) {
    return std::string("COMP\r\n$") + number +
           "\r\n0 0 200 100 1 1 0 0 0 0 0 0.000 1 1\r\n"
           "CS\r\n0 0 200 100 60 180 0 1 17 0 0 0 0 8 1\r\n\r\n"
           "CS\r\n0 0 200 100 60 180 0 1 17 0 0 0 0 8 1\r\n\r\n";
}

// These three hold the fixed part of a record. A pad is followed by its number on a line of its
// own, which the cases append because it depends on how many pads came before, counting from 100.
// The same Pad line gives FP before the component section is open and CP afterwards.
const std::string FreePad = "FP\r\n0 0 100 50 60 60 1 32 0 34 0 0\r\n";
const std::string ComponentPad = "CP\r\n0 0 100 50 60 60 1 32 0 34 0 0\r\n";
const std::string FreeTrack = "FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\n";

TEST(ConvertHeader, ChecksTheSecondLineForBegin) {
    const std::string empty = "PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\nENDPCB\r\n";
    struct Case {
        const char* name;
        std::string listing;
        std::string output;
        const char* shown;
    } const cases[] = {
        {"BEGIN alone", "anything\r\nBEGIN", empty, "File has been converted."},
        {"first line empty", "\nBEGIN\n", empty, "File has been converted."},
        {"BEGIN inside", "x\n--BEGIN--\n", empty, "File has been converted."},
        {"empty source", "", "", "Unkown format of file"},
        {"small letters", "x\nbegin\n" + Line + "\n", "", "Unkown format of file"},
        {"on line 1 only", "BEGIN\nx\n" + Line + "\n", "", "Unkown format of file"},
        {"one line", "BEGIN\n", "", "Unkown format of file"},
    };
    for (const Case& c : cases) {
        const ConversionRun run = ConvertListing(c.listing);
        EXPECT_EQ(c.output, run.output) << c.name;
        EXPECT_EQ(std::vector<std::string>{c.shown}, run.shown) << c.name;
        EXPECT_EQ("", run.failure) << c.name;
    }
}

// Seeding the destination with old content tells an emptied file from one that was left untouched,
// which a fresh folder could not do.
TEST(ConvertHeader, ARejectedListingLeavesAnExistingDestinationEmpty) {
    testing::TempFolder folder;
    // The second line is spelled with a small L where BEGIN has a capital I, so the header check
    // fails although the pad after it would convert.
    testing::WriteBytes(folder.File("listing.txt"), "x\nBEGlN\n" + Pad + "\n");
    testing::WriteBytes(folder.File("board.pcb"), "an older board\r\n");
    const ConversionRun run =
        testing::ConvertPaths(folder.File("listing.txt"), folder.File("board.pcb"));
    EXPECT_EQ("", run.output);
    EXPECT_EQ(std::vector<std::string>{"Unkown format of file"}, run.shown);
}

// The first Bauteil only opens the section and writes nothing; each later Bauteil or END writes
// one ENDCOMP, even with no package in between. Before the section is open, END and package lines
// write nothing. END does not leave the section, which is why a pad after it is still a CP, and a
// missing END is not made up for at the end of the listing.
TEST(ConvertMarkers, OpenTheSectionAndCloseComponents) {
    struct Case {
        const char* name;
        std::string listing;
        std::string records;
    } const cases[] = {
        {"two components", Listing({"Bauteil\tIC1", Package, Pad, "Bauteil\tIC2", Package, "END"}),
         Block('1') + ComponentPad + "100\r\nENDCOMP\r\n" + Block('2') + "ENDCOMP\r\n"},
        {"markers before and in the section", Listing({"END", Package, "Bauteil", "END", "END"}),
         "ENDCOMP\r\nENDCOMP\r\n"},
        {"no END at the end", Listing({"Bauteil", Package, Pad}),
         Block('1') + ComponentPad + "100\r\n"},
        // the package test comes before the marker test
        {"package named PENDING", Listing({"Bauteil", Package + "PENDING"}), Block('1')},
        // the first Bauteil opens the section even when it holds END
        {"Bauteil holding END", Listing({"Bauteil\tSENDER", Pad}), ComponentPad + "100\r\n"},
        {"pads numbered across sections", Listing({Pad, "Bauteil", Package, Pad, "END", Pad}),
         FreePad + "100\r\n" + Block('1') + ComponentPad + "101\r\nENDCOMP\r\n" + ComponentPad +
             "102\r\n"},
    };
    for (const Case& c : cases) {
        const ConversionRun run = ConvertListing(c.listing);
        EXPECT_EQ(std::string(Header) + c.records + std::string(Footer), run.output) << c.name;
        EXPECT_EQ("", run.failure) << c.name;
    }
}

// After a rectangle or a text, the rest of the line goes on through the later tests, so one line
// can give two records. A line or an arc ends the handling of its line, whatever keywords follow.
// A rectangle or text on an unmapped layer is dropped together with its rest. A text's string is
// taken out before the rest is tested, so Bauteil or END inside it acts as no marker.
TEST(ConvertDispatch, FollowsTheOrderOfTheKeywordTests) {
    const std::string rectangle =
        Record({"Rechteck", "20", "", "", "", "254", "508", "127", "254"});
    // The rectangle becomes four tracks that run around it. Corner 254, 508 is 10 20 and the
    // extents 127 and 254 are 5 and 10, so the path goes 10 20, 10 30, 15 30, 15 20 and back to 10
    // 20.
    const std::string outline =
        "FT\r\n0 0 10 20 10 30 6 17 1 0 0\r\nFT\r\n0 0 10 30 15 30 6 17 1 0 0\r\n"
        "FT\r\n0 0 15 30 15 20 6 17 1 0 0\r\nFT\r\n0 0 15 20 10 20 6 17 1 0 0\r\n";
    const std::string freeText = "FS\r\n0 0 10 20 50 0 0 1 1 0 0 0 0 8 1\r\n";
    struct Case {
        const char* name;
        std::string listing;
        std::string records;
    } const cases[] = {
        {"rectangle whose rest holds a line", Listing({rectangle + Line}), outline + FreeTrack},
        {"passed-over rectangle whose rest holds a line",
         Listing({Record({"Rechteck", "17", "", "", "", "254", "508", "127", "254"}) + Line}), ""},
        {"rectangle whose rest opens the section", Listing({rectangle + "Bauteil", Pad}),
         outline + ComponentPad + "100\r\n"},
        // the tests before the one that converted are not made again on the rest
        {"rectangle whose rest holds a rectangle and opens the section",
         Listing({rectangle + "Rechteck Bauteil", Pad}), outline + ComponentPad + "100\r\n"},
        {"rectangle whose rest holds a rectangle and a line",
         Listing({rectangle + "Rechteck " + Line}), outline + FreeTrack},
        {"line holding later keywords", Listing({Line + "Punkt Text Bauteil", Pad}),
         FreeTrack + FreePad + "100\r\n"},
        {"arc holding Text",
         Listing({Record({"Torus", "16", "", "", "", "2540", "2540", "1270", "254", "", "0", "90"},
                         "Text")}),
         "FA\r\n0 0 100 100 50 0 90 10 1 0 0\r\n"},
        {"text whose string holds Bauteil", Listing({Text("16", "Bauteil"), Pad}),
         freeText + "Bauteil\r\n" + FreePad + "100\r\n"},
        {"text whose string holds END", Listing({"Bauteil", Package, Text("16", "END"), "END"}),
         Block('1') + "CS\r\n0 0 10 20 50 0 0 1 1 0 0 0 0 8 1\r\nEND\r\nENDCOMP\r\n"},
        {"text whose rest holds a pad", Listing({Text("16", "R1", Pad)}),
         freeText + "R1\r\n" + FreePad + "100\r\n"},
        {"passed-over text whose rest holds a pad", Listing({Text("17", "R1", Pad)}), ""},
        {"text whose rest holds a text and a pad", Listing({Text("16", "R1", "Text " + Pad)}),
         freeText + "R1\r\n" + FreePad + "100\r\n"},
        {"keywords in other letter case",
         Listing({"linie\t16", "PUNKT\t\t", "bauteil", "end", Pad}), FreePad + "100\r\n"},
        {"last line without a line end", "x\r\nBEGIN\r\n" + Pad, FreePad + "100\r\n"},
    };
    for (const Case& c : cases) {
        const ConversionRun run = ConvertListing(c.listing);
        EXPECT_EQ(std::string(Header) + c.records + std::string(Footer), run.output) << c.name;
        EXPECT_EQ(std::vector<std::string>{"File has been converted."}, run.shown) << c.name;
        EXPECT_EQ("", run.failure) << c.name;
    }
}

// The report keeps the first passed-over lines' numbers and texts, each text
// cut to its limit, and counts the rest; blank lines are not passed over.
TEST(ConvertReport, KeepsThePassedOverLinesWithTheirText) {
    // Going 50 characters past the limit makes sure the text is really cut.
    const std::string longLine(ConversionReport::PassedOverTextKept + 50, 'x');
    std::vector<std::string_view> lines = {"no keyword here", " \t ", longLine, Line};
    std::vector<std::string> numbered;
    for (int i = 0; i < 25; ++i) {
        numbered.push_back("junk " + std::to_string(i));
    }
    // The views are taken only now that numbered is complete. Taken inside the loop, they could
    // dangle once a push_back reallocated the strings.
    lines.insert(lines.end(), numbered.begin(), numbered.end());
    // Listing takes an initializer_list, which cannot be filled from a vector, so the same two
    // header lines are written out here.
    std::string listing = "EAGLE board listing\r\nBEGIN\r\n";
    for (std::string_view line : lines) {
        listing.append(line);
        listing.append("\r\n");
    }
    testing::TempFolder folder;
    testing::WriteBytes(folder.File("listing.txt"), listing);
    ConversionReport report;
    Convert(
        folder.File("listing.txt"), folder.File("board.pcb"), [](const std::string&) {}, report);

    // Of the 29 lines, the blank one and the converted Line do not count, which leaves 2 + 25 =
    // 27.
    EXPECT_EQ(report.PassedOver, 27u);
    EXPECT_EQ(report.PassedOverLines[0], 3u);
    EXPECT_EQ(report.PassedOverTexts[0], "no keyword here");
    EXPECT_EQ(report.PassedOverLines[1], 5u);
    EXPECT_EQ(report.PassedOverTexts[1], longLine.substr(0, ConversionReport::PassedOverTextKept));
    EXPECT_EQ(report.PassedOverLines[2], 7u);
    EXPECT_EQ(report.PassedOverTexts[2], "junk 0");
    EXPECT_EQ(report.PassedOverLines.back(), 24u);
    EXPECT_EQ(report.PassedOverTexts.back(), "junk 17");
}

// Unlike ConvertPaths, this does not catch a failure of Convert, so an exception ends the calling
// test instead of giving a half-filled report.
ConversionReport ReportOf(const std::string& listing) {
    testing::TempFolder folder;
    testing::WriteBytes(folder.File("listing.txt"), listing);
    ConversionReport report;
    Convert(
        folder.File("listing.txt"), folder.File("board.pcb"), [](const std::string&) {}, report);
    return report;
}

// Each primitive counts once in its kind, one off the layer map apart and not
// as passed over; "Bauteil" counts as a component, "END" does not.
TEST(ConvertReport, CountsEachLineInItsKind) {
    const std::string rectangle =
        Record({"Rechteck", "20", "", "", "", "254", "508", "127", "254"});
    const std::string arc =
        Record({"Torus", "16", "", "", "", "2540", "2540", "1270", "254", "", "0", "90"});
    const std::string offMap[] = {
        Record({"Rechteck", "1", "", "", "", "254", "508", "127", "254"}),
        Record({"Linie", "1", "", "", "", "2540", "0", "5080", "2540", "254"}),
        Record({"Torus", "0", "", "", "", "2540", "2540", "1270", "254", "", "0", "90"}),
        Text("17", "S"),
    };
    struct Counts {
        // The order must match both the braces in the cases and the list built from the report in
        // the loop below, since all nine values are filled by position.
        std::uint64_t rectangles, lines, arcs, texts, pads, packages, components, offMap,
            passedOver;
        bool operator==(const Counts&) const = default;
    };
    const struct {
        const char* name;
        std::string listing;
        Counts counts;
    } cases[] = {
        {"one of each kind",
         Listing({rectangle, Line, arc, Text("2", "S"), Pad}),
         {1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"off the layer map",
         Listing({offMap[0], offMap[1], offMap[2], offMap[3]}),
         {0, 0, 0, 0, 0, 0, 0, 4, 0}},
        {"components",
         Listing({"Bauteil", Package, Pad, "END", "Bauteil", Package, "END", "END", "Bauteil"}),
         {0, 0, 0, 0, 1, 2, 3, 0, 0}},
        {"markers before the section",
         Listing({"END", Package, "no keyword"}),
         {0, 0, 0, 0, 0, 0, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        const ConversionReport r = ReportOf(c.listing);
        const Counts counts{r.Rectangles, r.LineRecords, r.Arcs,   r.Texts,     r.Pads,
                            r.Packages,   r.Components,  r.OffMap, r.PassedOver};
        EXPECT_TRUE(counts == c.counts) << c.name;
    }
}

// Progress is told after every ProgressLines lines read, never in between,
// with the bytes read by then: at least those lines, at most a read ahead more.
TEST(ConvertReport, TellsTheProgressEveryProgressLinesLines) {
    const std::string line = "no keyword";  // 12 bytes with CR LF
    std::string listing = Listing({});
    // The 100 extra lines show that a started but incomplete stretch is not told.
    const std::uint64_t lines = 2 * ConversionReport::ProgressLines + 100;
    // The header's 28 bytes stand in for two lines of 12 and leave 4 over, so the loop stops with
    // exactly this many lines in the listing, header included.
    while (listing.size() < lines * 12) {
        listing += line + "\r\n";
    }
    // The header lines are 21 and 7 bytes: lines 1 to n end at 12 n + 4.
    testing::TempFolder folder;
    testing::WriteBytes(folder.File("listing.txt"), listing);
    ConversionReport report;
    std::vector<std::uint64_t> told;
    std::vector<std::uint64_t> toldAtLine;
    report.Progress = [&](std::uint64_t bytesRead) {
        told.push_back(bytesRead);
        // Lines is read during the call, so it must already be up to date when Progress is called.
        toldAtLine.push_back(report.Lines);
    };
    Convert(
        folder.File("listing.txt"), folder.File("board.pcb"), [](const std::string&) {}, report);
    ASSERT_EQ(told.size(), 2u);
    for (std::size_t i = 0; i < told.size(); ++i) {
        // The count of lines includes the header, so this is the offset just after the last line
        // read when the call is made.
        const std::uint64_t end = 12 * (i + 1) * ConversionReport::ProgressLines + 4;
        EXPECT_EQ(toldAtLine[i], (i + 1) * ConversionReport::ProgressLines);
        EXPECT_GE(told[i], end) << i;
        // The reader may have fetched bytes beyond that line, but fewer than 32 * 128 = 4096 of
        // them.
        EXPECT_LT(told[i], end + 32 * 128) << i;
    }
}

}  // namespace
}  // namespace padloom
