// Empty paths: standard input and output when the process has them (the
// command-line tool), an invalid handle and a refused Create when it has none
// (the window program). Tests that give the process streams run in a child.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <string>

#include "tests/textio/filetesting.h"
#include "tests/textio/posix/childprocess.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

using testing::CodeOf;
using testing::FileTest;
using testing::RunInChild;

// The tests of this suite run in the test process itself. The other suite makes the streams
// available only in forked children, whose memory is separate, so the order of the tests does not
// matter.
class WithoutStandardStreams : public FileTest {};

TEST_F(WithoutStandardStreams, EmptySourceOpensAndTheFirstReadFails) {
    LineReader reader;
    // Open accepts the empty path and the failure waits for the first read. It is raised again by
    // the next operation, and the reader counts as open until Close, after which the code changes
    // from 6 to 104.
    reader.Open("");
    EXPECT_IN_OUT_ERROR(reader.ReadLine(), 6, "I/O error 6");
    EXPECT_IN_OUT_ERROR(reader.AtEnd(), 6, "I/O error 6");
    reader.Close();
    EXPECT_IN_OUT_ERROR(reader.AtEnd(), 104, "I/O error 104");
}

// A fresh reader, so that AtEnd is the operation that makes the first read.
TEST_F(WithoutStandardStreams, EmptySourceFailsAtEndFirst) {
    LineReader reader;
    reader.Open("");
    EXPECT_IN_OUT_ERROR(reader.AtEnd(), 6, "I/O error 6");
    reader.Close();
}

// Unlike a reader, a writer is refused at once and stays closed, hence 103 from the write.
TEST_F(WithoutStandardStreams, EmptyDestinationIsRefused) {
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(writer.Create(""), 105, "I/O error 105");
    EXPECT_IN_OUT_ERROR(writer.WriteLine("x"), 103, "I/O error 103");
}

class WithStandardStreams : public FileTest {
protected:
    // Runs body in a child whose descriptor target is replaced by the given one.
    static int RunWith(int target, int replacement, const std::function<int()>& body) {
        // The descriptor is replaced after the fork, so the test process keeps its own streams.
        // 200 marks a failed set-up, apart from the small results and the codes that the bodies
        // return.
        return RunInChild([&] {
            if (::dup2(replacement, target) != target) {
                return 200;
            }
            SetStandardStreamsAvailable(true);
            return body();
        });
    }
    // F_GETFD changes nothing and fails on a descriptor that is not open.
    static bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }
};

TEST_F(WithStandardStreams, EmptySourceReadsStandardInputAndLeavesItOpen) {
    // The Ctrl-Z (\032) ends the text: "B" comes as a line without a line end, and "C" is not
    // read. An octal escape takes at most three digits, so the C is a character of its own.
    const int input = ::open(MakeFile("listing.txt", "A\r\nB\032C").c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    const int status = RunWith(STDIN_FILENO, input, [] {
        LineReader reader;
        reader.Open("");
        if (reader.ReadLine() != "A" || reader.AtEnd() || reader.ReadLine() != "B" ||
            !reader.AtEnd()) {
            return 1;
        }
        reader.Close();
        return IsOpen(STDIN_FILENO) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    ::close(input);
}

TEST_F(WithStandardStreams, EmptyDestinationWritesAPipeAndLeavesItOpen) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int status = RunWith(STDOUT_FILENO, pipe[1], [] {
        TextWriter writer;
        writer.Create("");
        writer.WriteLine("x");
        writer.Close();
        // Writing to the descriptor directly shows that Close left it open, and the order received
        // shows that Close had already passed "x" on.
        return ::write(STDOUT_FILENO, "after", 5) == 5 ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    ::close(pipe[1]);
    char received[32];
    // The parent's writing end is closed by now, so an empty pipe would give 0 here instead of
    // blocking.
    const ssize_t got = ::read(pipe[0], received, sizeof received);
    EXPECT_EQ(std::string(received, got > 0 ? got : 0), "x\r\nafter");
    ::close(pipe[0]);
}

TEST_F(WithStandardStreams, EmptyDestinationBuffersARegularFile) {
    const std::string path = PathOf("board.pcb");
    const int output = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(output, 0);
    const int status = RunWith(STDOUT_FILENO, output, [] {
        TextWriter writer;
        writer.Create("");
        writer.WriteLine("abc");
        // The size is still 0 after five bytes were written, so they wait in the buffer until
        // Close.
        struct stat status;
        if (::fstat(STDOUT_FILENO, &status) != 0 || status.st_size != 0) {
            return 1;
        }
        writer.Close();
        return IsOpen(STDOUT_FILENO) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Content(path), "abc\r\n");
    ::close(output);
}

// A character device gets its output at the end of each write, so WriteText itself raises 112,
// where a regular file would keep one byte in the buffer.
TEST_F(WithStandardStreams, EmptyDestinationOnAFullDeviceFailsAtOnce) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const int status = RunWith(STDOUT_FILENO, full, [] {
        TextWriter writer;
        writer.Create("");
        return CodeOf([&] { writer.WriteText("x"); });
    });
    EXPECT_EQ(status, 112);
    ::close(full);
}

TEST_F(WithStandardStreams, EmptyDestinationRefusesASocket) {
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const int status = RunWith(STDOUT_FILENO, sockets[0], [] {
        TextWriter writer;
        const int code = CodeOf([&] { writer.Create(""); });
        return code == 105 && IsOpen(STDOUT_FILENO) ? 0 : code;
    });
    EXPECT_EQ(status, 0);
    ::close(sockets[0]);
    ::close(sockets[1]);
}

TEST_F(WithStandardStreams, EmptyDestinationRefusesAMissingStream) {
    const int status = RunInChild([] {
        ::close(STDOUT_FILENO);
        // Streams are declared available, so the refusal comes from the closed descriptor and not
        // from the setting. Nothing may be opened between the close and Create, as it could take
        // the free number.
        SetStandardStreamsAvailable(true);
        TextWriter writer;
        return CodeOf([&] { writer.Create(""); });
    });
    EXPECT_EQ(status, 105);
}

}  // namespace
}  // namespace padloom
