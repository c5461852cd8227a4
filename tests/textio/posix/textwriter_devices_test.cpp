// TextWriter on the character devices, a pipe and a file size limit of POSIX.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "tests/textio/filetesting.h"
#include "tests/textio/posix/childprocess.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

using testing::CodeOf;
using testing::FileTest;
using testing::RunInChild;

using TextWriterDeviceTest = FileTest;

// In a child process: files may grow to at most bytes, and a write beyond
// fails with EFBIG instead of ending the process.
bool LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// No sharing conflict on a device: both writers open, write and close it.
TEST_F(TextWriterDeviceTest, NullDeviceTakesEverythingFromTwoWritersAtOnce) {
    TextWriter writer;
    TextWriter other;
    EXPECT_NO_THROW(writer.Create("/dev/null"));
    EXPECT_NO_THROW(other.Create("/dev/null"));
    EXPECT_NO_THROW(writer.WriteLine(std::string(1000, 'x')));
    EXPECT_NO_THROW(writer.WriteText("y"));
    EXPECT_NO_THROW(other.WriteLine("z"));
    EXPECT_NO_THROW(writer.Close());
    EXPECT_NO_THROW(other.Close());
}

// A character device passes output on at the end of each write operation, a
// piece formatted in place included, so a full device fails the operation
// itself, not a later Close.
TEST_F(TextWriterDeviceTest, FullDeviceFailsTheWriteOperation) {
    TextWriter writer;
    writer.Create("/dev/full");
    EXPECT_IN_OUT_ERROR(writer.WriteText("x"), 112, "I/O error 112");
    EXPECT_IN_OUT_ERROR(writer.WriteLine("y"), 112, "I/O error 112");
    EXPECT_IN_OUT_ERROR(writer.WriteLine(), 112, "I/O error 112");
    char* const room = writer.PieceRoom(3);
    std::copy_n("abc", 3, room);
    EXPECT_IN_OUT_ERROR(writer.PieceWritten(3), 112, "I/O error 112");
    writer.Close();  // nothing is left to pass on
    EXPECT_IN_OUT_ERROR(writer.Close(), 103, "I/O error 103");
}

TEST_F(TextWriterDeviceTest, PipeIsWrittenThroughTheBuffer) {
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

TEST_F(TextWriterDeviceTest, FailedBlockWritesAndTheSecondClose) {
    const std::string path = PathOf("board.pcb");
    const std::string text = [] {
        std::string t;
        for (int i = 0; i < 300; ++i) {
            t += static_cast<char>('a' + i % 26);
        }
        return t;
    }();
    const int status = RunInChild([&] {
        if (!LimitFileSize(200)) {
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

// Pieces formatted in place fail as WriteText does: the piece that fills the
// failing block raises, and what it put beyond the block is dropped.
TEST_F(TextWriterDeviceTest, APieceThatFillsAFailingBlockFailsAsWriteTextWould) {
    const std::string path = PathOf("board.pcb");
    const int status = RunInChild([&] {
        if (!LimitFileSize(200)) {
            return 1;
        }
        TextWriter writer;
        writer.Create(path);
        int written = 0;
        for (int failed = 0; failed == 0; written += 7) {
            failed = CodeOf([&] {
                char* const room = writer.PieceRoom(7);
                std::copy_n("abcdefg", 7, room);
                writer.PieceWritten(7);
            });
            if (failed != 0 && failed != FileTooLarge) {
                return 2;
            }
        }
        if (written != 259) {  // the piece that reached 256 bytes
            return 3;
        }
        if (CodeOf([&] { writer.WriteLine("tail"); }) != 0) {
            return 4;
        }
        if (CodeOf([&] { writer.Close(); }) != FileTooLarge) {
            return 5;
        }
        return CodeOf([&] { writer.Close(); }) == 0 ? 0 : 6;
    });
    EXPECT_EQ(status, 0);
    std::string expected;
    while (expected.size() < 200) {
        expected += "abcdefg";
    }
    EXPECT_EQ(Content(path), expected.substr(0, 200));
}

TEST_F(TextWriterDeviceTest, ClosingAfterAFailedCloseWritesNothingMore) {
    const std::string path = PathOf("board.pcb");
    const int status = RunInChild([&] {
        if (!LimitFileSize(0)) {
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

}  // namespace
}  // namespace padloom
