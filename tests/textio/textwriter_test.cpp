#include "textio/textwriter.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "tests/textio/filetesting.h"

namespace padloom {
namespace {

using namespace std::string_literals;
using testing::CodeOf;
using testing::FileTest;
using testing::RunInChild;

class TextWriterTest : public FileTest {
protected:
    static long long SizeOf(const std::string& path) {
        struct stat status;
        return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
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

// A piece formatted in place goes where WriteText would put it; where
// WriteText would pass the buffer on, or fail, there is no room.
TEST_F(TextWriterTest, PieceRoomOnlyWhereWriteTextWouldBuffer) {
    const std::string path = PathOf("board.pcb");
    TextWriter writer;
    EXPECT_EQ(writer.PieceRoom(1), nullptr);  // not open
    writer.Create(path);
    writer.WriteText(std::string(TextWriter::BufferSize - 4, 'a'));
    char* room = writer.PieceRoom(3);
    ASSERT_NE(room, nullptr);
    std::copy_n("xyz", 3, room);
    writer.PieceWritten(3);
    EXPECT_EQ(writer.PieceRoom(1), nullptr);  // it would fill the buffer
    writer.WriteText("b");
    EXPECT_EQ(SizeOf(path), 128);
    writer.Close();
    EXPECT_EQ(writer.PieceRoom(1), nullptr);
    EXPECT_EQ(Content(path), std::string(124, 'a') + "xyzb");

    TextWriter device;
    device.Create("/dev/null");
    EXPECT_EQ(device.PieceRoom(1), nullptr);  // passes everything on at once
    device.Close();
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

TEST_F(TextWriterTest, NullDeviceTakesEverythingFromTwoWritersAtOnce) {
    TextWriter writer;
    TextWriter other;
    writer.Create("/dev/null");
    other.Create("/dev/null");
    writer.WriteLine(std::string(1000, 'x'));
    writer.WriteText("y");
    other.WriteLine("z");
    writer.Close();
    other.Close();
}

// A character device passes output on at the end of each write operation, so
// a full device fails the operation itself, not a later Close.
TEST_F(TextWriterTest, FullDeviceFailsTheWriteOperation) {
    TextWriter writer;
    writer.Create("/dev/full");
    EXPECT_IN_OUT_ERROR(writer.WriteText("x"), 112, "I/O error 112");
    EXPECT_IN_OUT_ERROR(writer.WriteLine("y"), 112, "I/O error 112");
    EXPECT_IN_OUT_ERROR(writer.WriteLine(), 112, "I/O error 112");
    writer.Close();  // nothing is left to pass on
    EXPECT_IN_OUT_ERROR(writer.Close(), 103, "I/O error 103");
}

TEST_F(TextWriterTest, PipeIsWrittenThroughTheBuffer) {
    const std::string path = PathOf("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reading = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    TextWriter writer;
    writer.Create(path);
    writer.WriteLine("abc");
    char received[16];
    EXPECT_EQ(::read(reading, received, sizeof received), -1);
    writer.Close();
    ASSERT_EQ(::read(reading, received, sizeof received), 5);
    EXPECT_EQ(std::string(received, 5), "abc\r\n");
    ::close(reading);
}

// A file size limit makes block writes fail the way a full disk does, without
// needing one (EFBIG, which reads as ERROR_FILE_TOO_LARGE): the failing block
// is lost, the failure comes from the operation that passed it on, and a Close
// that fails leaves the file open for a second.
constexpr int FileTooLarge = 223;

TEST_F(TextWriterTest, FailedBlockWritesAndTheSecondClose) {
    const std::string path = PathOf("board.pcb");
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 300; ++i) {
            t += static_cast<char>('a' + i % 26);
        }
        return t;
    }();
    const int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 1;
        }
        TextWriter writer;
        writer.Create(path);
        if (CodeOf([&] { writer.WriteText(text); }) != FileTooLarge) {
            return 2;
        }
        if (CodeOf([&] { writer.WriteLine("tail"); }) != 0) {
            return 3;
        }
        if (CodeOf([&] { writer.Close(); }) != FileTooLarge) {
            return 4;
        }
        if (CodeOf([&] { writer.Close(); }) != 0) {
            return 5;
        }
        return CodeOf([&] { writer.Close(); }) == 103 ? 0 : 6;
    });
    EXPECT_EQ(status, 0);
    const std::string written = Content(path);
    EXPECT_EQ(written.size(), 200u);
    EXPECT_EQ(written.substr(0, 128), text.substr(0, 128));
}

TEST_F(TextWriterTest, ClosingAfterAFailedCloseWritesNothingMore) {
    const std::string path = PathOf("board.pcb");
    const int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 1;
        }
        TextWriter writer;
        writer.Create(path);
        writer.WriteLine("abc");
        try {
            writer.Close();
            return 2;
        } catch (const EInOutError& failure) {
            if (failure.Code() != FileTooLarge || failure.Message() != "I/O error 223") {
                return 3;
            }
        }
        writer.Close();
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Content(path), "");
}

TEST_F(TextWriterTest, DestroyingAnOpenObjectReleasesItsFile) {
    const std::string path = PathOf("board.pcb");
    {
        TextWriter writer;
        writer.Create(path);
        writer.WriteText("x");
    }
    {
        LineReader reader;
        reader.Open(path);
    }
    TextWriter writer;
    writer.Create(path);
    writer.Close();
}

}  // namespace
}  // namespace padloom
