// Reading ahead must not show: through a pipe, where what is read and when a
// read fails can be seen, the reader gives and raises what reading one block
// at a time would, and leaves unread what that would leave.
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/textio/filetesting.h"
#include "tests/textio/posix/childprocess.h"
#include "textio/linereader.h"
#include "textio/posix/systemcode.h"

namespace padloom {
namespace {

using testing::RunInChild;

// Runs body in a child whose standard input is the pipe's reading end, holding
// `content`; the writing end stays open in the child, so that an empty
// non-blocking pipe fails to read instead of ending. Gives body's result.
int WithInputPipe(const std::string& content, bool nonBlocking,
                  const std::function<int(int writeEnd)>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0 ||
        ::write(pipe[1], content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        return -1;
    }
    const int status = RunInChild([&] {
        if (::dup2(pipe[0], STDIN_FILENO) != STDIN_FILENO ||
            (nonBlocking && ::fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK) != 0)) {
            return 200;
        }
        SetStandardStreamsAvailable(true);
        return body(pipe[1]);
    });
    ::close(pipe[0]);
    ::close(pipe[1]);
    return status;
}

std::string Lines(std::size_t bytes) {
    std::string text;
    while (text.size() + 4 <= bytes) {
        text += "ab\r\n";
    }
    return text;
}

TEST(ReadAhead, StopsAtTheBlockWithACtrlZ) {
    // The Ctrl-Z lies in the first block: the blocks after it stay in the pipe.
    const std::string content = "A\r\n\032" + std::string(2 * LineReader::BlockSize, 'x');
    const int status = WithInputPipe(content, false, [&](int) {
        LineReader reader;
        reader.Open("");
        if (reader.ReadLine() != "A" || !reader.AtEnd()) {
            return 1;
        }
        reader.Close();
        char rest[4 * LineReader::BlockSize];
        const ssize_t left = ::read(STDIN_FILENO, rest, sizeof rest);
        return left == static_cast<ssize_t>(content.size() - LineReader::BlockSize) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST(ReadAhead, StopsAtAShortBlock) {
    // A pipe that holds less than a block and stays open: its lines come
    // without waiting for more (a hang here is the failure).
    const int status = WithInputPipe("A\r\nB\r\n", false, [](int) {
        LineReader reader;
        reader.Open("");
        return reader.ReadLine() == "A" && reader.ReadLine() == "B" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// The step fails with EAGAIN, the code of reading an empty non-blocking
// pipe; the reader stays open and reads on once the pipe holds more. Gives 0,
// or the number of the check that failed.
int FailsThenReadsOn(LineReader& reader, int writeEnd, const std::function<void()>& step) {
    try {
        step();
        return 2;
    } catch (const EInOutError& failure) {
        if (failure.Code() != SystemCodeOf(EAGAIN)) {
            return 3;
        }
    }
    if (::write(writeEnd, "C\r\n", 3) != 3) {
        return 4;
    }
    return !reader.AtEnd() && reader.ReadLine() == "C" ? 0 : 5;
}

// Two full blocks are in the pipe, then nothing: the third read fails with
// EAGAIN while reading ahead. That failure is raised by the operation that
// needs its bytes, not earlier, and the reader reads again afterwards.
TEST(ReadAhead, AFailedReadIsRaisedWhereItsBytesAreNeeded) {
    // The lines fill both blocks exactly: every line comes, then AtEnd fails.
    const int whole = WithInputPipe(Lines(2 * LineReader::BlockSize), true, [&](int writeEnd) {
        LineReader reader;
        reader.Open("");
        for (std::size_t i = 0; i < 2 * LineReader::BlockSize / 4; ++i) {
            if (reader.AtEnd() || reader.ReadLine() != "ab") {
                return 1;
            }
        }
        return FailsThenReadsOn(reader, writeEnd, [&] { reader.AtEnd(); });
    });
    EXPECT_EQ(whole, 0);
    // The last line is cut by the end of the second block: reading it fails,
    // and the part read of it is lost with the failure.
    const std::string cut = Lines(2 * LineReader::BlockSize - 4) + "xy";
    const int partial = WithInputPipe(cut + "zz", true, [&](int writeEnd) {
        LineReader reader;
        reader.Open("");
        for (std::size_t i = 0; i < (2 * LineReader::BlockSize - 4) / 4; ++i) {
            if (reader.ReadLine() != "ab") {
                return 1;
            }
        }
        return FailsThenReadsOn(reader, writeEnd, [&] { reader.ReadLine(); });
    });
    EXPECT_EQ(partial, 0);
}

}  // namespace
}  // namespace padloom
