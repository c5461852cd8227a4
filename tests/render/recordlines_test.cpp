// The conversion's record-to-line table read against the file it wrote: the
// records a reader of the file counts are those the conversion counted, each
// from the listing line that made it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "render/drawinglist.h"
#include "render/pcbreader.h"
#include "tests/convert/testfiles.h"

namespace padloom {
namespace {

// Every record in file order, by kind: "T", "A", "S", "P", "COMP", "ENDCOMP".
class RecordKinds : public RecordVisitor {
public:
    // The position in this list is the record's number, the same numbering that indexes the
    // conversion's table.
    std::vector<std::string> kinds;
    void VisitTrack(const Track&) override { kinds.push_back("T"); }
    void VisitArc(const Arc&) override { kinds.push_back("A"); }
    void VisitText(const Text&) override { kinds.push_back("S"); }
    void VisitPad(const Pad&) override { kinds.push_back("P"); }
    void VisitComponentStart(const ComponentStart&) override { kinds.push_back("COMP"); }
    void VisitComponentEnd() override { kinds.push_back("ENDCOMP"); }
};

// Splits at LF and drops one CR before it, so that element i is line i + 1 of the text and blank
// lines keep their place in the count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The board text and its table: recordLines[i] is the listing line, counted from 1, that made
// record i.
struct Converted {
    std::string pcb;
    std::vector<std::uint32_t> recordLines;
};

Converted ConvertWithTable(const std::string& listing) {
    testing::TempFolder folder;
    testing::WriteBytes(folder.File("listing.txt"), listing);
    Converted converted;
    ConversionReport report;
    // The table is filled only on request, through this pointer; the vector has to live until
    // Convert returns.
    report.RecordLines = &converted.recordLines;
    Convert(
        folder.File("listing.txt"), folder.File("board.pcb"), [](const std::string&) {}, report);
    converted.pcb = testing::ReadBytes(folder.File("board.pcb"));
    return converted;
}

// The record kinds each listing keyword makes.
bool Makes(std::string_view keyword, const std::string& kind) {
    // A keyword may allow several kinds, and a component's end may come from a Gehaeuse, a Bauteil
    // or the END line.
    if (keyword == "Rechteck" || keyword == "Linie")
        return kind == "T";
    if (keyword == "Torus")
        return kind == "A";
    if (keyword == "Text")
        return kind == "S";
    if (keyword == "Punkt")
        return kind == "P";
    if (keyword == "Gehaeuse")
        return kind == "COMP" || kind == "S" || kind == "ENDCOMP";
    if (keyword == "Bauteil" || keyword == "END")
        return kind == "ENDCOMP";
    // A line with any other keyword makes no record, so a table entry leading to one fails the
    // test.
    return false;
}

TEST(RecordLines, LeadEachRecordOfTheSampleBoardToTheLineThatMadeIt) {
    std::ifstream sample(std::string(PADLOOM_SOURCE_DIR) + "/examples/sample-board.txt",
                         std::ios::binary);
    std::ostringstream listing;
    listing << sample.rdbuf();
    const Converted converted = ConvertWithTable(listing.str());
    RecordKinds records;
    std::istringstream pcb(converted.pcb);
    ReadPcbRecords(pcb, records);
    // Must stop the test on a mismatch, because the loop below pairs table and records by index.
    ASSERT_EQ(converted.recordLines.size(), records.kinds.size());
    // Keeps the test from passing on nothing, as it would if the sample could not be opened and
    // both lists came out empty.
    ASSERT_GT(records.kinds.size(), 20u);

    const std::vector<std::string> lines = Lines(listing.str());
    std::uint32_t previous = 3;
    for (std::size_t i = 0; i < records.kinds.size(); ++i) {
        const std::uint32_t line = converted.recordLines[i];
        // Equal is allowed, since one line can make several records, as a Gehaeuse does.
        EXPECT_GE(line, previous) << "record " << i;
        ASSERT_LE(line, lines.size());
        const std::string& text = lines[line - 1];
        // Without a tab, find gives npos and the whole line is the keyword, as for END.
        const std::string_view keyword = std::string_view(text).substr(0, text.find('\t'));
        EXPECT_TRUE(Makes(keyword, records.kinds[i]))
            << "record " << i << " (" << records.kinds[i] << ") from line " << line << ": " << text;
        previous = line;
    }
}

// The same numbers a viewer reads: an element's record leads to its line.
TEST(RecordLines, NameTheLineOfEachDrawnElementAndNothingWhenNotAsked) {
    const std::string listing =
        "listing\r\nBEGIN\r\n"
        "Punkt\tP1\t1\t0\tpad\t2540\t2540\tround\t1524\t1524\t0\t0\t\r\n"
        "no keyword\r\n"
        "Linie\t16\t2\t0\tN\t0\t0\t2540\t0\t254\t\r\n"
        "Text\t21\t3\t0\tvector\t0\t0\tHELLO\t1270\t8\t0\t0\t0\t0\t0\t0\t0\t\r\n";
    const Converted converted = ConvertWithTable(listing);
    DrawingList list;
    std::istringstream pcb(converted.pcb);
    ReadPcbRecords(pcb, list);
    std::vector<std::uint32_t> drawnLines;
    for (const auto& [layer, kept] : list.Layers()) {
        for (const std::uint32_t record : kept.records) {
            // Guards the lookup that follows: a record number is valid only within the table of
            // the same conversion.
            ASSERT_LT(record, converted.recordLines.size());
            drawnLines.push_back(converted.recordLines[record]);
        }
    }
    // The walk goes layer by layer and not in file order, so the lines are sorted before they are
    // compared.
    std::sort(drawnLines.begin(), drawnLines.end());
    EXPECT_EQ(drawnLines, (std::vector<std::uint32_t>{3, 5, 6}));

    testing::TempFolder folder;
    testing::WriteBytes(folder.File("listing.txt"), listing);
    ConversionReport report;
    // A second conversion without a table: the pointer stays null, and the board must be the same
    // byte for byte, so asking for the table does not alter the output.
    Convert(
        folder.File("listing.txt"), folder.File("board.pcb"), [](const std::string&) {}, report);
    EXPECT_EQ(report.RecordLines, nullptr);
    EXPECT_EQ(testing::ReadBytes(folder.File("board.pcb")), converted.pcb);
}

}  // namespace
}  // namespace padloom
