// TextWriter on the character devices, a pipe and a file size limit of POSIX.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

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

// What a program formats in place: a pad's values, piece by piece.
constexpr std::string_view Pieces[] = {"101409", " ", "13020", " ", "-715"};

void WritePiece(TextWriter& writer, std::string_view piece) {
    char* const room = writer.PieceRoom(piece.size());
    std::copy_n(piece.data(), piece.size(), room);
    writer.PieceWritten(piece.size());
}

// A write that the device takes raises nothing, whichever way its bytes came.
TEST_F(TextWriterDeviceTest, NullDeviceTakesTextLinesAndPieces) {
    TextWriter writer;
    writer.Create("/dev/null");
    EXPECT_NO_THROW(writer.WriteText("FP"));
    EXPECT_NO_THROW(writer.WriteLine());
    for (const std::string_view piece : Pieces) {
        EXPECT_NO_THROW(WritePiece(writer, piece)) << piece;
    }
    EXPECT_NO_THROW(writer.WriteLine(std::string(300, 'y')));
    EXPECT_NO_THROW(writer.Close());
}

// The bytes a pseudo-terminal passed on to its master, read until size of
// them came; the wait is a guard against a hang, not a measure.
std::string ReadFromTerminal(int master, std::size_t size) {
    std::string got;
    while (got.size() < size) {
        pollfd ready{master, POLLIN, 0};
        char bytes[512];
        if (::poll(&ready, 1, 10000) != 1) {
            break;
        }
        const ssize_t count = ::read(master, bytes, std::min(sizeof bytes, size - got.size()));
        if (count <= 0) {
            break;
        }
        got.append(bytes, static_cast<std::size_t>(count));
    }
    return got;
}

// A terminal is a character device too: each write operation's bytes reach
// it when the operation ends, a piece's included, and none raises.
TEST_F(TextWriterDeviceTest, TerminalGetsEachOperationsBytesAtItsEnd) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0) {
            ::close(master);
        }
        GTEST_SKIP() << "no pseudo-terminal to write to here";
    }
    const std::string terminal = ::ptsname(master);
    // Raw, so that the terminal passes CR LF on unchanged.
    const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    termios mode;
    ASSERT_EQ(::tcgetattr(held, &mode), 0);
    ::cfmakeraw(&mode);
    ASSERT_EQ(::tcsetattr(held, TCSANOW, &mode), 0);

    TextWriter writer;
    writer.Create(terminal);
    EXPECT_NO_THROW(writer.WriteText("FP"));
    EXPECT_EQ(ReadFromTerminal(master, 2), "FP");
    EXPECT_NO_THROW(writer.WriteLine());
    EXPECT_EQ(ReadFromTerminal(master, 2), "\r\n");
    for (const std::string_view piece : Pieces) {
        EXPECT_NO_THROW(WritePiece(writer, piece)) << piece;
        EXPECT_EQ(ReadFromTerminal(master, piece.size()), piece);
    }
    const std::string line(300, 'y');
    EXPECT_NO_THROW(writer.WriteLine(line));
    EXPECT_EQ(ReadFromTerminal(master, line.size() + 2), line + "\r\n");
    EXPECT_NO_THROW(writer.Close());
    ::close(held);
    ::close(master);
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
// needing one (EFBIG, which reads as ERROR_FILE_TOO_LARGE). The system takes
// the part of a block below the limit before it fails; the writer gives that
// part back, so the failing block is lost whole, the failure comes from the
// operation that passed it on, and a Close passes on only what was buffered
// after it.
constexpr int FileTooLarge = 223;

std::string Letters(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// Limits below one block, at it, one past it and in the middle of a file: the
// file ends with the last whole block below the limit, whatever the limit.
TEST_F(TextWriterDeviceTest, ABlockCutShortByAFileSizeLimitIsLostWhole) {
    const std::string line = Letters(23);  // 25 bytes with CR LF: blocks end mid-line
    for (const rlim_t limit : {100, 127, 128, 129, 300, 1000, 1800}) {
        SCOPED_TRACE(limit);
        const std::string path = PathOf("board" + std::to_string(limit) + ".pcb");
        const int status = RunInChild([&] {
            if (!LimitFileSize(limit)) {
                return 1;
            }
            TextWriter writer;
            writer.Create(path);
            int failed = 0;
            for (int i = 0; i < 100 && failed == 0; ++i) {
                failed = CodeOf([&] { writer.WriteLine(line); });
            }
            if (failed != FileTooLarge) {
                return 2;
            }
            return CodeOf([&] { writer.Close(); }) == 0 ? 0 : 3;  // nothing buffered after it
        });
        EXPECT_EQ(status, 0);
        std::string all;
        for (int i = 0; i < 100; ++i) {
            all += line + "\r\n";
        }
        EXPECT_EQ(Content(path), all.substr(0, limit / 128 * 128));
    }
}

TEST_F(TextWriterDeviceTest, FailedBlockWritesAndTheSecondClose) {
    const std::string path = PathOf("board.pcb");
    const std::string text = Letters(300);
    const int status = RunInChild([&] {
        if (!LimitFileSize(140)) {
            return 1;
        }
        TextWriter writer;
        writer.Create(path);
        if (CodeOf([&] { writer.WriteText(text); }) != FileTooLarge) {
            return 2;
        }
        // 22 bytes buffered after the failure; the rest cannot pass the limit.
        if (CodeOf([&] { writer.WriteLine(std::string(20, 't')); }) != 0) {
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
    EXPECT_EQ(Content(path), text.substr(0, 128));
}

// Pieces formatted in place fail as WriteText does: the piece that fills the
// failing block raises, what it put beyond the block is dropped, and a Close
// passes on what came after.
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
        return CodeOf([&] { writer.Close(); }) == 0 ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
    std::string expected;
    while (expected.size() < 128) {
        expected += "abcdefg";
    }
    EXPECT_EQ(Content(path), expected.substr(0, 128) + "tail\r\n");
}

// A pipe cannot give back what it took: a reader that went away makes the
// next block fail (EPIPE with SIGPIPE ignored) and the code is that failure's.
TEST_F(TextWriterDeviceTest, APipeWithoutReaderFailsTheBlockWithItsCode) {
    const std::string path = PathOf("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int status = RunInChild([&] {
        std::signal(SIGPIPE, SIG_IGN);
        const int reading = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        TextWriter writer;
        writer.Create(path);
        ::close(reading);
        if (CodeOf([&] { writer.WriteText(Letters(200)); }) != 232) {  // ERROR_NO_DATA
            return 2;
        }
        return CodeOf([&] { writer.Close(); }) == 0 ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

// In a child process: a tmpfs of one page on folder, in a mount namespace of
// the child's own, so nothing outside sees it. Needs root or user namespaces.
bool MountSmallFileSystem(const std::string& folder) {
    const uid_t user = ::getuid();
    const gid_t group = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return false;
        }
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << user << ' ' << user << " 1";
        std::ofstream("/proc/self/gid_map") << group << ' ' << group << " 1";
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("padloom", folder.c_str(), "tmpfs", 0, "size=4k") == 0;
}

// A disk that fills up: the block that finds it full fails its write operation
// with 112, the file holds what was there and the whole blocks after it, and a
// Close after it has nothing left to pass on. tmpfs fills by whole pages, which
// hold whole blocks, so the writer starts on standard output after 64 bytes
// already there: the block that finds the disk full is then cut short mid-page
// and must be taken back.
TEST_F(TextWriterDeviceTest, AFullFileSystemFailsTheBlockWith112) {
    const std::string folder = PathOf("small");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    constexpr int NoMount = 100;
    const std::string line = Letters(23);
    const std::string before(64, '#');
    const int status = RunInChild([&] {
        if (!MountSmallFileSystem(folder)) {
            return NoMount;
        }
        const std::string path = folder + "/board.pcb";
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND, 0600);
        if (descriptor < 0 || ::write(descriptor, before.data(), before.size()) != 64 ||
            ::dup2(descriptor, STDOUT_FILENO) < 0) {
            return 4;
        }
        ::close(descriptor);
        SetStandardStreamsAvailable(true);
        TextWriter writer;
        writer.Create("");
        std::string all;
        int failed = 0;
        while (failed == 0 && all.size() < 1000000) {
            failed = CodeOf([&] { writer.WriteLine(line); });
            all += line + "\r\n";
        }
        if (failed != 112 || CodeOf([&] { writer.Close(); }) != 0) {
            return 2;
        }
        const std::string written = Content(path);
        if (written.size() <= before.size() || written.compare(0, before.size(), before) != 0) {
            return 3;
        }
        const std::string ours = written.substr(before.size());
        const bool wholeBlocks = ours.size() % 128 == 0;
        return wholeBlocks && ours == all.substr(0, ours.size()) ? 0 : 5;
    });
    if (status == NoMount) {
        GTEST_SKIP() << "no tmpfs to fill here: mounting one needs root or user namespaces";
    }
    EXPECT_EQ(status, 0);
}

// Standard output opened on a file that already holds bytes (1<> or >> in a
// shell): a block cut short by the limit gives back only what it appended,
// never a byte of what the file held before.
TEST_F(TextWriterDeviceTest, ABlockCutShortTakesBackOnlyWhatItAppended) {
    const std::string line = Letters(23);
    std::string all;
    for (int i = 0; i < 100; ++i) {
        all += line + "\r\n";
    }
    const struct {
        const char* name;
        std::size_t length;  // of the file before
        int flags;           // O_APPEND writes after it, else over it from the start
        rlim_t limit;
        std::size_t kept;  // of our bytes at the file's start or after its old end
    } cases[] = {
        // The block from 896 reaches the limit inside the old bytes: it ended no file.
        {"over a longer file", 5000, 0, 1000, 1000},
        // It ends the file exactly where the old bytes ended: still not ours to cut.
        {"over a file as long as the limit", 1000, 0, 1000, 1000},
        // After 100 old bytes: the block from 228 is cut short at 300 and taken back.
        {"after a file's end", 100, O_APPEND, 300, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("keep.dat");
        std::string old(c.length, '\0');
        for (std::size_t i = 0; i < old.size(); ++i) {
            old[i] = static_cast<char>('0' + i % 10);
        }
        std::ofstream(path, std::ios::binary) << old;
        const int status = RunInChild([&] {
            const int descriptor = ::open(path.c_str(), O_RDWR | c.flags);
            if (descriptor < 0 || ::dup2(descriptor, STDOUT_FILENO) < 0 ||
                !LimitFileSize(c.limit)) {
                return 1;
            }
            ::close(descriptor);
            SetStandardStreamsAvailable(true);
            TextWriter writer;
            writer.Create("");
            int failed = 0;
            for (int i = 0; i < 100 && failed == 0; ++i) {
                failed = CodeOf([&] { writer.WriteLine(line); });
            }
            return failed == FileTooLarge ? 0 : 2;
        });
        EXPECT_EQ(status, 0);
        const std::string content = Content(path);
        if (c.flags == O_APPEND) {
            EXPECT_EQ(content, old + all.substr(0, c.kept));
        } else {
            // The whole blocks and the part of the failing one the system took.
            ASSERT_EQ(content.size(), old.size());
            EXPECT_EQ(content.substr(0, c.kept), all.substr(0, c.kept));
            EXPECT_EQ(content.substr(c.kept), old.substr(c.kept));
        }
    }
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
