#include "render/pcbreader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/render/rendertesting.h"

namespace padloom {
namespace {

using testing::Board;

// Writes each record it is given as one line of text, so that a test can
// compare the whole sequence.
class RecordLog : public RecordVisitor {
public:
    std::vector<std::string> lines;

    // The values line "0 0 100 0 200 100 10 1 1 0 0" is logged as "F track 100 0 200 100 10 1":
    // the first two and last three values do not reach the log.
    void VisitTrack(const Track& t) override {
        Log(t.component, "track", {t.x1, t.y1, t.x2, t.y2, t.width, t.layer});
    }
    void VisitArc(const Arc& a) override {
        Log(a.component, "arc", {a.x, a.y, a.radius, a.startAngle, a.endAngle, a.width, a.layer});
    }
    // Relies on Log having just pushed a line, which it extends. The brackets make an empty text
    // and leading or trailing blanks visible in the comparison, as in "[]" and "[ two  blanks ]".
    void VisitText(const Text& t) override {
        Log(t.component, "text", {t.x, t.y, t.height, t.rotation, t.layer});
        lines.back() += " [" + t.text + "]";
    }
    // The name is appended as text, not as a number, since it comes from a line of its own. From
    // "0 0 100 50 60 40 2 32 0 34 0 0" the hole size is the eighth value, 32, and the layer the
    // tenth, 34; the ninth is not logged.
    void VisitPad(const Pad& p) override {
        Log(p.component, "pad", {p.x, p.y, p.xSize, p.ySize, p.shape, p.holeSize, p.layer});
        lines.back() += " [" + p.name + "]";
    }
    // A component start has no component flag to read, so true is passed and the line always
    // begins with "C ".
    void VisitComponentStart(const ComponentStart& c) override {
        Log(true, "comp", {c.x, c.y});
        lines.back() += " [" + c.designator + "]";
    }
    void VisitComponentEnd() override { lines.push_back("endcomp"); }

private:
    // The stream's default format drops trailing zeros and keeps six significant digits: 100
    // prints as "100" and 90.5 as "90.5". Test values need to stay within six digits, or two
    // different numbers could log alike.
    void Log(bool component, const char* kind, std::initializer_list<double> values) {
        std::ostringstream line;
        line << (component ? "C " : "F ") << kind;
        for (const double v : values) {
            line << ' ' << v;
        }
        lines.push_back(line.str());
    }
};

// An exception from the reader passes through and the log is lost with it, so this suits only
// input that must be accepted.
std::vector<std::string> ReadAll(const std::string& text) {
    std::istringstream in(text);
    RecordLog log;
    ReadPcbRecords(in, log);
    return log.lines;
}

// The arc's end angle is written "90,5" and must arrive as 90.5. The empty line after the CS
// values is that record's text; a reader that skipped empty lines would take "CT" as the text and
// lose its place.
TEST(PcbReaderTest, DeliversEveryRecordKindInFileOrderWithItsValues) {
    const std::string board = Board({
        "FT",
        "0 0 100 0 200 100 10 1 1 0 0",
        "FA",
        "0 0 100 100 50 0 90,5 10 16 0 0",
        "FS",
        "0 0 10 20 60 90 0 1 17 0 0 0 0 8 1",
        " two  blanks ",
        "FP",
        "0 0 100 50 60 40 2 32 0 34 0 0",
        "100",
        "COMP",
        "$1",
        "0 0 200 100 1 1 0 0 0 0 0 0.000 1 1",
        "CS",
        "0 0 200 100 60 180 0 1 17 0 0 0 0 8 1",
        "",
        "CT",
        "0 0 -1 -2 -3 -4 6 17 1 0 0",
        "CP",
        "0 0 1 2 3 4 1 0 0 34 0 0",
        "101",
        "ENDCOMP",
    });
    EXPECT_EQ(ReadAll(board), (std::vector<std::string>{
                                  "F track 100 0 200 100 10 1",
                                  "F arc 100 100 50 0 90.5 10 16",
                                  "F text 10 20 60 90 17 [ two  blanks ]",
                                  "F pad 100 50 60 40 2 32 34 [100]",
                                  "C comp 200 100 [$1]",
                                  "C text 200 100 60 180 17 []",
                                  "C track -1 -2 -3 -4 6 17",
                                  "C pad 1 2 3 4 1 0 34 [101]",
                                  "endcomp",
                              }));
}

// Only a CR directly before the LF belongs to the line end: the one inside "A\rB" is part of the
// text and must survive in all three variants.
TEST(PcbReaderTest, LineEndsMayBeCrLfOrLfAndTheLastMayBeMissing) {
    const std::vector<std::string> expected{"F text 1 2 3 0 17 [A\rB]"};
    const std::string values = "0 0 1 2 3 0 0 1 17 0 0 0 0 8 1";
    // Written out here because Board ends its lines with CR LF, and this test needs to choose the
    // line ends itself.
    const std::string head = "PCB FILE 6 VERSION 1.10\n0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(ReadAll(head + "FS\n" + values + "\nA\rB\nENDPCB\n"), expected);
    EXPECT_EQ(ReadAll(head + "FS\r\n" + values + "\r\nA\rB\r\nENDPCB"), expected);
    EXPECT_EQ(ReadAll(head + "FS\n" + values + "\r\nA\rB\r\nENDPCB\r\n"), expected);
}

// The conversion opens the component section with "Bauteil" and writes
// "ENDCOMP" at every later marker, open block or not, and never closes the
// last block when the listing has no "END": all of that must read.
TEST(PcbReaderTest, AcceptsComponentBlocksAsTheConversionLeavesThem) {
    const std::string comp = "0 0 5 6 1 1 0 0 0 0 0 0.000 1 1";
    // The first ENDCOMP has no open block and is still delivered, while neither the second COMP
    // nor the end of the listing produces an "endcomp" of its own. A visitor therefore cannot
    // count on starts and ends coming in pairs.
    EXPECT_EQ(ReadAll(Board({"ENDCOMP", "COMP", "$1", comp, "COMP", "$2", comp, "CT",
                             "0 0 1 2 3 4 5 1 1 0 0"})),
              (std::vector<std::string>{"endcomp", "C comp 5 6 [$1]", "C comp 5 6 [$2]",
                                        "C track 1 2 3 4 5 1"}));
}

TEST(PcbReaderTest, StopsAtEndpcb) {
    // Had the reader gone on, "anything" would have been refused as a record kind, so an empty
    // result without an exception shows that it stopped.
    EXPECT_EQ(ReadAll(Board({}) + "anything\r\nFT\r\n"), std::vector<std::string>{});
}

// A point or a comma may mark the decimals, but only one mark in a number. A leading plus, the
// words for infinity and not-a-number, hexadecimal, trailing characters and values beyond the
// range of a double are refused.
TEST(PcbReaderTest, NumberForms) {
    struct Case {
        const char* token;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5}, {"12,5", true, 12.5},       {"-3", true, -3},    {"1E-5", true, 1e-5},
        {"1E15", true, 1e15}, {"-2,5E20", true, -2.5e20}, {"0.000", true, 0},  {"-0", true, 0},
        {"", false, 0},       {"1.2.3", false, 0},        {"1,2.3", false, 0}, {"+1", false, 0},
        {"inf", false, 0},    {"nan", false, 0},          {"12a", false, 0},   {"1E999", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        double value = 0;
        EXPECT_EQ(ParsePcbNumber(c.token, value), c.valid) << c.token;
        if (c.valid) {
            // Compared exactly, so the parser has to give the same double as the literal in the
            // table. For refused tokens the value is not looked at and the 0 in the table is
            // filler.
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
}

TEST(PcbReaderTest, MalformedFilesNameTheLineAndWhatWasExpected) {
    const std::string header = "PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\n";
    struct Case {
        std::string text;
        std::size_t line;
        std::string message;
    };
    const Case cases[] = {
        {"", 1, "expected the header \"PCB FILE 6 VERSION 1.10\", found the end of the file"},
        {"PCB FILE 5 VERSION 1.10\r\n", 1,
         "expected the header \"PCB FILE 6 VERSION 1.10\", found 'PCB FILE 5 VERSION 1.10'"},
        {"Padloom\tBEGIN\r\n", 1,
         "expected the header \"PCB FILE 6 VERSION 1.10\", found 'Padloom\tBEGIN'"},
        {"PCB FILE 6 VERSION 1.10\r\n", 2,
         "expected the second header line of ten zeros, found the end of the file"},
        {"PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0\r\n", 2,
         "expected ten zeros on the second header line, found '0 0 0 0 0 0 0 0 0'"},
        {"PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 1\r\n", 2,
         "expected ten zeros on the second header line, found '0 0 0 0 0 0 0 0 0 1'"},
        {header, 3, "expected ENDPCB, found the end of the file"},
        {header + "FT\r\n0 0 1 2 3 4 5 1 1 0 0\r\n", 5,
         "expected ENDPCB, found the end of the file"},
        {header + "FX\r\n", 3,
         "expected a record kind (FT, CT, FA, CA, FS, CS, FP, CP, COMP, ENDCOMP or ENDPCB), found "
         "'FX'"},
        {header + "\r\n", 3,
         "expected a record kind (FT, CT, FA, CA, FS, CS, FP, CP, COMP, ENDCOMP or ENDPCB), found "
         "''"},
        {header + "FT\r\n", 4,
         "expected the values line of a track record, found the end of the file"},
        {header + "FT\r\n0 0 1 2 3 4 5 1 1 0\r\n", 4,
         "expected 11 values on a track line, found 10"},
        {header + "CT\r\n0 0 1 2 3 4 5 1 1 0 0 0\r\n", 4,
         "expected 11 values on a track line, found 12"},
        {header + "FA\r\n0 0 1 2 3 abc 5 1 1 0 0\r\n", 4,
         "expected a number as value 6 on an arc line, found 'abc'"},
        {header + "CA\r\n0 0 1 2 3 4 1.2.3 1 1 0 0\r\n", 4,
         "expected a number as value 7 on an arc line, found '1.2.3'"},
        {header + "FS\r\n0 0 1 2 3 4 0 1 17 0 0 0 0 8\r\n", 4,
         "expected 15 values on a string line, found 14"},
        {header + "FS\r\n0 0 1 2 3 4 0 1 17 0 0 0 0 8 1\r\n", 5,
         "expected the text line of a string record, found the end of the file"},
        {header + "FP\r\n0 0 1 2 3 4 1 5 0 34 0 0\r\n", 5,
         "expected the name line of a pad record, found the end of the file"},
        {header + "CP\r\n0 0 1 2 3 4 1 5 0 34\r\n", 4,
         "expected 12 values on a pad line, found 10"},
        {header + "COMP\r\n", 4,
         "expected the designator line of a component, found the end of the file"},
        {header + "COMP\r\n$1\r\n0 0 1 2 1 1 0 0 0 0 0 0.000 1\r\n", 5,
         "expected 14 values on a component line, found 13"},
        {header + "COMP\r\n$1\r\n0 0 1 2 1 1 0 0 0 0 0 0.000 1 1\r\nENDCOMP\r\nFT\r\n", 8,
         "expected the values line of a track record, found the end of the file"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        // The base class can be created as it stands, so a visitor needs to override only the
        // calls it cares about.
        RecordVisitor ignore;
        try {
            ReadPcbRecords(in, ignore);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PcbFormatError& error) {
            // The line number travels beside the message, not inside it, so a caller can place it
            // where it wants.
            EXPECT_EQ(error.Line(), c.line) << c.text;
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
}

// Reading does not check the whole listing first: the complete track is already in the log when
// the second one, with four values, is refused. A visitor that must not keep partial results has
// to discard them itself.
TEST(PcbReaderTest, RecordsBeforeTheFaultAreDeliveredAsTheyAreRead) {
    std::istringstream in(Board({"FT", "0 0 1 2 3 4 5 1 1 0 0", "FT", "0 0 1 2"}));
    // The log is held here and not in ReadAll because it has to be examined after the exception.
    RecordLog log;
    EXPECT_THROW(ReadPcbRecords(in, log), PcbFormatError);
    EXPECT_EQ(log.lines, std::vector<std::string>{"F track 1 2 3 4 5 1"});
}

TEST(PcbReaderTest, LongTokensAreQuotedShort) {
    // Parentheses are needed: with braces this would be a string of two characters, not a hundred.
    const std::string longKind(100, 'X');
    std::istringstream in(Board({longKind}));
    RecordVisitor ignore;
    try {
        ReadPcbRecords(in, ignore);
        FAIL();
    } catch (const PcbFormatError& error) {
        // Both quotes are part of the searched text, which pins the cut at exactly 40 characters
        // followed by three dots.
        EXPECT_NE(std::string(error.what()).find("'" + std::string(40, 'X') + "...'"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace padloom
