#include "textio/textwriter.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/textio/filetesting.h"
#include "textio/linereader.h"

namespace padloom {
namespace {

using namespace std::string_literals;
using testing::CodeOf;
using testing::FileTest;

class TextWriterTest : public FileTest {
protected:
    static long long SizeOf(const std::string& path) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        return error ? -1 : static_cast<long long>(size);
    }
};

TEST_F(TextWriterTest, WritesTheBytesAsGivenAndEndsLinesWithCrLf) {
    const std::string path = PathOf("board.pcb");
    TextWriter writer;
    writer.Create(path);
    writer.WriteText("");
    writer.WriteText("a");
    writer.WriteLine("");
    writer.WriteLine("bc");
    writer.WriteText("\0\xff\x80\x1a\n"s);
    writer.WriteLine();
    writer.Close();
    EXPECT_EQ(Content(path), "a\r\nbc\r\n\0\xff\x80\x1a\n\r\n"s);
}

TEST_F(TextWriterTest, PassesOnOnlyFullBlocksUntilClose) {
    const std::string path = PathOf("board.pcb");
    const std::string longText(300, 'z');
    TextWriter writer;
    writer.Create(path);
    writer.WriteText(std::string(TextWriter::BufferSize - 1, 'a'));
    EXPECT_EQ(SizeOf(path), 0);
    writer.WriteText("b");
    EXPECT_EQ(SizeOf(path), 128);
    writer.WriteLine("c");
    EXPECT_EQ(SizeOf(path), 128);
    writer.WriteText(longText);
    EXPECT_EQ(SizeOf(path), 384);
    writer.Close();
    EXPECT_EQ(Content(path), std::string(127, 'a') + "bc\r\n" + longText);
}

// A piece formatted in place goes where WriteText would put it, also across
// the end of a block: the full block is passed on as the piece is handed back,
// and the bytes beyond it begin the next one. A writer that is not open has
// no room.
TEST_F(TextWriterTest, PieceRoomWhereverTheWriterBuffers) {
    const std::string path = PathOf("board.pcb");
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(writer.PieceRoom(1), 103, "I/O error 103");
    writer.Create(path);
    writer.WriteText(std::string(TextWriter::BufferSize - 4, 'a'));
    char* room = writer.PieceRoom(3);
    ASSERT_NE(room, nullptr);
    std::copy_n("xyz", 3, room);
    writer.PieceWritten(3);
    EXPECT_EQ(SizeOf(path), 0);
    room = writer.PieceRoom(TextWriter::PieceSlack);
    ASSERT_NE(room, nullptr);
    std::copy_n("bcd", 3, room);
    writer.PieceWritten(3);  // fills the block and begins the next
    EXPECT_EQ(SizeOf(path), 128);
    room = writer.PieceRoom(1);
    ASSERT_NE(room, nullptr);
    *room = 'e';
    writer.PieceWritten(1);
    writer.Close();
    EXPECT_IN_OUT_ERROR(writer.PieceRoom(1), 103, "I/O error 103");
    EXPECT_EQ(Content(path), std::string(124, 'a') + "xyzbcde");

    // Every size of piece at every fill level: the bytes and the blocks of
    // WriteText.
    for (std::size_t size = 1; size <= TextWriter::PieceSlack; size += 7) {
        const std::string pieces = PathOf("pieces.pcb");
        const std::string texts = PathOf("texts.pcb");
        TextWriter byPieces;
        TextWriter byTexts;
        byPieces.Create(pieces);
        byTexts.Create(texts);
        std::string expected;
        for (std::size_t i = 0; i < 300; ++i) {
            const std::string piece(1 + (i * 13) % size, static_cast<char>('a' + i % 26));
            char* const at = byPieces.PieceRoom(piece.size());
            ASSERT_NE(at, nullptr);
            std::copy(piece.begin(), piece.end(), at);
            byPieces.PieceWritten(piece.size());
            byTexts.WriteText(piece);
            ASSERT_EQ(SizeOf(pieces), SizeOf(texts)) << size << " " << i;
        }
        byPieces.Close();
        byTexts.Close();
        EXPECT_EQ(Content(pieces), Content(texts));
    }
}

// A piece may take less than the room it asked for, never more: the count
// handed back is checked against the room given (textwriter_contract_test.cpp).
TEST_F(TextWriterTest, PieceWrittenHandsBackAtMostTheRoomGiven) {
    const std::string path = PathOf("board.pcb");
    TextWriter writer;
    writer.Create(path);
    char* room = writer.PieceRoom(12);
    ASSERT_NE(room, nullptr);
    std::copy_n("-7 ", 3, room);
    writer.PieceWritten(3);
    writer.WriteText("x");
    writer.Close();
    EXPECT_EQ(Content(path), "-7 x");
}

TEST_F(TextWriterTest, CreateEmptiesAnExistingFileAtOnce) {
    const std::string path = MakeFile("board.pcb", "old content\r\n");
    TextWriter writer;
    writer.Create(path);
    EXPECT_EQ(SizeOf(path), 0);
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(Content(path), "new\r\n");
}

// A program has no standard streams until it says so, as the window program
// never does: read before any test sets it (the flag is constant-initialised).
const bool standardStreamsAtStart = StandardStreamsAvailable();

TEST(StandardStreams, AreMissingUntilTheProgramSaysSo) {
    EXPECT_FALSE(standardStreamsAtStart);
}

TEST_F(TextWriterTest, UseAfterCloseFails) {
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(writer.WriteText("x"), 103, "I/O error 103");
    writer.Create(PathOf("board.pcb"));
    writer.WriteLine("x");
    writer.Close();
    EXPECT_IN_OUT_ERROR(writer.WriteText("x"), 103, "I/O error 103");
    EXPECT_IN_OUT_ERROR(writer.WriteLine("x"), 103, "I/O error 103");
    EXPECT_IN_OUT_ERROR(writer.Close(), 103, "I/O error 103");
    EXPECT_EQ(Content(PathOf("board.pcb")), "x\r\n");
}

// Each open below fails with a sharing conflict (32) if the object before it
// still held the file.
TEST_F(TextWriterTest, DestroyingAnOpenObjectReleasesItsFile) {
    const std::string path = PathOf("board.pcb");
    {
        TextWriter writer;
        writer.Create(path);
        writer.WriteText("x");
    }
    {
        LineReader reader;
        EXPECT_NO_THROW(reader.Open(path));
    }
    TextWriter writer;
    EXPECT_NO_THROW(writer.Create(path));
    EXPECT_NO_THROW(writer.Close());
    EXPECT_EQ(Content(path), "");
}

}  // namespace
}  // namespace padloom
