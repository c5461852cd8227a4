#include "textio/linereader.h"

#include <string>
#include <vector>

#include "tests/textio/filetesting.h"

namespace padloom {
namespace {

using namespace std::string_literals;
using testing::FileTest;

struct LineCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
    // googletest finds this by argument lookup and prints the name instead of the content, which
    // can run to many thousands of bytes.
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

// The next byte appended is the last of the first block, so a "\r\n" put after it is cut in two.
const std::string Block(LineReader::BlockSize - 1, 'a');  // one byte short of a block

// Every byte but the three that end runs, NUL and those above 127 included.
std::string EveryPlainByte(std::size_t length) {
    std::string text;
    // The loop runs on the text's size, not on i, because skipped values add nothing: the pattern
    // repeats after 253 bytes.
    for (std::size_t i = 0; text.size() < length; ++i) {
        const char c = static_cast<char>(i % 256);
        if (c != '\n' && c != '\r' && c != 26) {
            text += c;
        }
    }
    return text;
}

// Lines of every length up to 40, so that the stops fall at every offset of
// the sixteen-byte steps of the search, and a block's end cuts lines anywhere.
LineCase LinesOfEveryLength() {
    LineCase c{"LinesOfEveryLength", "", {}};
    for (std::size_t length = 0; length <= 40; ++length) {
        // Dropping the first seven bytes leaves exactly the wanted length and starts the line at
        // byte value 7; length 0 gives an empty line.
        c.lines.push_back(EveryPlainByte(length + 7).substr(7));
        c.content += c.lines.back() + (length % 2 ? "\n" : "\r\n");
    }
    return c;
}

// Lines of every length up to 150 in turn, CR LF and LF ends alike, over more
// than two read-aheads: every line end falls at every offset of the stop
// search and across the end of what was read ahead.
LineCase LinesAcrossReadAheads() {
    LineCase c{"LinesAcrossReadAheads", "", {}};
    const std::size_t readAhead = LineReader::ReadAheadBlocks * LineReader::BlockSize;
    for (std::size_t i = 0; c.content.size() < 2 * readAhead + 500; ++i) {
        c.lines.push_back(EveryPlainByte(i % 151 + 3).substr(3));
        // 151 is not a multiple of 3, so a length changes its line end between rounds: the empty
        // line has LF at i = 0 and CR LF when it comes again at i = 151.
        c.content += c.lines.back() + (i % 3 ? "\r\n" : "\n");
    }
    return c;
}

// One byte short of a full read-ahead, as Block is of a block. This and Block must stay above
// LineCases, since globals in a file are initialized in order.
const std::string ReadAhead(LineReader::ReadAheadBlocks* LineReader::BlockSize - 1, 'r');

// A short read after a full one: the buffer past its end still holds what
// the first read left there, an LF at every other byte. None of it may count
// as a stop, nor as the LF of a CR that ends the read.
LineCase AfterAFullRead(const char* name, const std::string& rest,
                        const std::vector<std::string>& restLines) {
    const std::size_t readAhead = LineReader::ReadAheadBlocks * LineReader::BlockSize;
    LineCase c{name, "", std::vector<std::string>(readAhead / 2, "x")};
    for (std::size_t i = 0; i < readAhead / 2; ++i) {
        c.content += "x\n";
    }
    c.content += rest;
    c.lines.insert(c.lines.end(), restLines.begin(), restLines.end());
    return c;
}

const LineCase LineCases[] = {
    {"Empty", "", {}},
    {"CrLfWithoutLastLineEnd", "A\r\nB", {"A", "B"}},
    {"LfLineEnds", "A\nB\n", {"A", "B"}},
    {"LoneCrInsideLine", "A\rB\r\n", {"AB"}},
    {"CrBeforeCrLf", "A\r\r\n", {"A"}},
    {"CrsInARow", "A\r\r\rB\n", {"AB"}},
    {"CrAtEndOfFile", "A\r", {"A"}},
    {"LoneCrAfterLastLineEnd", "A\n\r", {"A", ""}},
    {"LfThenEmptyCrLfLine", "A\n\r\nB", {"A", "", "B"}},
    {"EmptyLines", "\r\n\n\r\n", {"", "", ""}},
    {"CtrlZAfterLine", "A\r\n\032B\r\n", {"A"}},
    {"CtrlZInsideLine", "A\032B\r\nC\r\n", {"A"}},
    {"CtrlZAlone", "\032", {}},
    {"CrBeforeCtrlZ", "A\r\x1a", {"A"}},
    {"NulAndHighBytes", "\0x\xff\x80\r\n\xe4\0"s, {"\0x\xff\x80"s, "\xe4\0"s}},
    {"ByteOrderMarkBelongsToLine", "\xef\xbb\xbfX\r\n", {"\xef\xbb\xbfX"}},
    {"CrLfAcrossBlocks", Block + "\r\nB", {Block, "B"}},
    {"LoneCrEndsBlock", Block + "\rB\r\n", {Block + "B"}},
    {"CrEndsBlockAndFile", Block + "\r", {Block}},
    {"CrLfEndsBlock", Block.substr(1) + "\r\nB", {Block.substr(1), "B"}},
    {"CtrlZStartsBlock", Block + "a\032B", {Block + "a"}},
    {"CrEndsBlockCtrlZNext", Block + "\r\x1a", {Block}},
    {"LongLine", EveryPlainByte(1000) + "\r\nB", {EveryPlainByte(1000), "B"}},
    {"VeryLongLastLine", EveryPlainByte(100000), {EveryPlainByte(100000)}},
    LinesOfEveryLength(),
    LinesAcrossReadAheads(),
    {"CrLfAcrossReadAheads", ReadAhead + "\r\nB", {ReadAhead, "B"}},
    {"LoneCrEndsReadAhead", ReadAhead + "\rB\r\n", {ReadAhead + "B"}},
    {"LineLongerThanReadAhead", ReadAhead + ReadAhead + "\nB", {ReadAhead + ReadAhead, "B"}},
    {"CtrlZAfterReadAhead", ReadAhead + "\n\032B\n", {ReadAhead}},
    AfterAFullRead("LoneCrEndsAShortRead", EveryPlainByte(100) + "\r", {EveryPlainByte(100)}),
    AfterAFullRead("LoneCrEndsAShortReadInItsSecondWindow", EveryPlainByte(64) + "\r",
                   {EveryPlainByte(64)}),
    AfterAFullRead("LastLineInAShortRead", EveryPlainByte(100), {EveryPlainByte(100)}),
    AfterAFullRead("LastLineInAShortReadUnderAWindow", EveryPlainByte(30), {EveryPlainByte(30)}),
    AfterAFullRead("ShortReadOfOneWindow", "A\r\n" + EveryPlainByte(60) + "\n",
                   {"A", EveryPlainByte(60)}),
    AfterAFullRead("LfStartsTheSecondWindowOfAShortRead", EveryPlainByte(64) + "\nB",
                   {EveryPlainByte(64), "B"}),
};

class LineReading : public FileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineReading, GivesTheLinesThenEmptyOnesAtTheEnd) {
    const std::string path = MakeFile("listing.txt", GetParam().content);
    LineReader reader;
    reader.Open(path);
    std::vector<std::string> lines;
    // At the end ReadLine returns "" rather than failing, so only AtEnd can tell an empty line
    // from the end of the file.
    while (!reader.AtEnd()) {
        lines.push_back(reader.ReadLine());
    }
    EXPECT_EQ(lines, GetParam().lines);
    // Twice, since reading past the end must leave the reader at its end.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reader.ReadLine(), "");
        EXPECT_TRUE(reader.AtEnd());
    }
    reader.Close();
}

TEST_P(LineReading, GivesTheSameLinesIntoAReusedBuffer) {
    const std::string path = MakeFile("listing.txt", GetParam().content);
    LineReader reader;
    reader.Open(path);
    std::vector<std::string> lines;
    // Old text in the buffer shows whether ReadLine replaces it or appends to it. For an empty
    // file the loop is skipped, and the call after it must do the clearing.
    std::string line = "left over";
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        lines.push_back(line);
    }
    EXPECT_EQ(lines, GetParam().lines);
    reader.ReadLine(line);
    EXPECT_EQ(line, "");
    reader.Close();
}

// The views: of the block where a line lies in one, of the spill buffer
// where a block ends inside it or a CR is dropped from it.
TEST_P(LineReading, GivesTheSameLinesAsViews) {
    const std::string path = MakeFile("listing.txt", GetParam().content);
    LineReader reader;
    reader.Open(path);
    std::vector<std::string> lines;
    std::string spill = "left over";
    while (!reader.AtEnd()) {
        // Each view is copied into a string at once, because the next call may overwrite the block
        // or the spill buffer it points into.
        lines.emplace_back(reader.NextLine(spill));
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(reader.NextLine(spill), "");
    reader.Close();
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LineReading, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LineReaderTest : public FileTest {};

TEST_F(LineReaderTest, ReadingIntoABufferKeepsItsStorage) {
    std::string content;
    for (int i = 0; i < 200; ++i) {
        content += "line " + std::to_string(i) + "\twith\tfields\r\n";
    }
    LineReader reader;
    reader.Open(MakeFile("listing.txt", content));
    std::string line;
    line.reserve(64);
    const char* storage = line.data();
    const std::size_t capacity = line.capacity();
    int count = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        ASSERT_EQ(line, "line " + std::to_string(count) + "\twith\tfields");
        // The same address and capacity after every line show that the buffer was neither
        // reallocated nor swapped for another.
        ASSERT_EQ(line.data(), storage);
        ASSERT_EQ(line.capacity(), capacity);
        ++count;
    }
    EXPECT_EQ(count, 200);
    reader.Close();
}

TEST_F(LineReaderTest, AtEndConsumesNothing) {
    LineReader reader;
    reader.Open(MakeFile("listing.txt", "A\r\nB"));
    EXPECT_FALSE(reader.AtEnd());
    // Asked twice in a row: if AtEnd took a byte, the "A" below would be missing.
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "A");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "B");
    EXPECT_TRUE(reader.AtEnd());
    reader.Close();
}

TEST_F(LineReaderTest, AReadOnlyFileOpens) {
    const std::string path = MakeFile("listing.txt", "A\r\n");
    // Replaces all permissions with the owner's read bit, so an Open that also asked for write
    // access would be refused for a user bound by those bits.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    LineReader reader;
    reader.Open(path);
    EXPECT_EQ(reader.ReadLine(), "A");
    reader.Close();
}

TEST_F(LineReaderTest, UseAfterCloseFails) {
    LineReader reader;
    // A reader that was never opened fails in the same way as one that was closed.
    EXPECT_IN_OUT_ERROR(reader.ReadLine(), 104, "I/O error 104");
    reader.Open(MakeFile("listing.txt", "A\r\n"));
    reader.Close();
    std::string line;
    EXPECT_IN_OUT_ERROR(reader.ReadLine(), 104, "I/O error 104");
    EXPECT_IN_OUT_ERROR(reader.ReadLine(line), 104, "I/O error 104");
    EXPECT_IN_OUT_ERROR(reader.AtEnd(), 104, "I/O error 104");
    // Closing a reader that is not open has its own code, 103, where reading and AtEnd give 104.
    EXPECT_IN_OUT_ERROR(reader.Close(), 103, "I/O error 103");
}

TEST_F(LineReaderTest, AFailedOpenLeavesTheReaderClosed) {
    LineReader reader;
    // After the failed Open the reader acts as if never opened, so there is nothing to close, and
    // Close itself fails.
    EXPECT_IN_OUT_ERROR(reader.Open(PathOf("missing.txt")), 2, "File not found");
    EXPECT_IN_OUT_ERROR(reader.AtEnd(), 104, "I/O error 104");
    EXPECT_IN_OUT_ERROR(reader.Close(), 103, "I/O error 103");
}

}  // namespace
}  // namespace padloom
