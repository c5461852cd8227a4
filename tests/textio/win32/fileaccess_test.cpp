// The file objects on Windows: the system's own codes for the cases only its
// paths and share modes have, the missing standard handles of the window
// program, the null device and a pipe whose writer went away.
#include <windows.h>

#include <string>

#include "tests/support/win32/readonly.h"
#include "tests/textio/filetesting.h"
#include "textio/fileaccess.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

using testing::CodeOf;
using testing::FileTest;

class WindowsFileTest : public FileTest {
protected:
    // The path with every '/' turned into '\'.
    static std::string Backslashed(std::string path) {
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        return path;
    }

    static std::string ReadAll(const std::string& path) {
        LineReader reader;
        reader.Open(path);
        std::string text;
        while (!reader.AtEnd()) {
            text += reader.ReadLine() + "|";
        }
        reader.Close();
        return text;
    }
};

TEST_F(WindowsFileTest, DriveLettersAndBothSeparatorsNameTheSameFile) {
    const std::string path = Backslashed(MakeFile("listing.txt", "A\r\nB\r\n"));
    ASSERT_EQ(path[1], ':') << path;  // the temporary folder lies on a drive
    std::string forward = path;
    for (char& c : forward) {
        c = c == '\\' ? '/' : c;
    }
    EXPECT_EQ(ReadAll(path), "A|B|");
    EXPECT_EQ(ReadAll(forward), "A|B|");

    TextWriter writer;
    writer.Create(Backslashed(PathOf("board.pcb")));
    writer.WriteLine("x");
    writer.Close();
    EXPECT_EQ(Content(PathOf("board.pcb")), "x\r\n");
}

TEST_F(WindowsFileTest, OpenAndCreateFailWithTheSystemsCodes) {
    MakeFile("file", "kept\r\n");
    LineReader reader;
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(reader.Open(Backslashed(PathOf("missing.txt"))), 2, "File not found");
    EXPECT_IN_OUT_ERROR(reader.Open(Backslashed(PathOf("missing\\listing.txt"))), 3,
                        "Invalid filename");
    EXPECT_IN_OUT_ERROR(writer.Create(Backslashed(PathOf("missing\\board.pcb"))), 3,
                        "Invalid filename");
    EXPECT_IN_OUT_ERROR(reader.Open(Backslashed(folder_.string())), 5, "File access denied");
    EXPECT_IN_OUT_ERROR(writer.Create(Backslashed(folder_.string())), 5, "File access denied");
    EXPECT_IN_OUT_ERROR(reader.Open(PathOf("a<b>.txt")), 123, "I/O error 123");
    EXPECT_IN_OUT_ERROR(writer.Create(PathOf("a|b.pcb")), 123, "I/O error 123");
    EXPECT_IN_OUT_ERROR(writer.Create(PathOf("file") + std::string(1, '\0') + "x"), 123,
                        "I/O error 123");
    EXPECT_EQ(Content(PathOf("file")), "kept\r\n");
}

// An ANSI path holds at most 259 characters; a longer one is refused with
// ERROR_FILENAME_EXCED_RANGE and nothing is created.
TEST_F(WindowsFileTest, APathOverTwoHundredFiftyNineCharactersIsRefused) {
    const std::string base = Backslashed(folder_.string()) + "\\";
    const std::string name = std::string(300 - base.size(), 'n');
    TextWriter writer;
    const int code = CodeOf([&] { writer.Create(base + name); });
    EXPECT_EQ(code, 206);
    LineReader reader;
    EXPECT_NE(CodeOf([&] { reader.Open(base + name); }), 0);
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::is_empty(folder_, ignored));
}

// Share modes: readers share with readers, a writer lets others only read, and
// a file opened elsewhere without read sharing refuses both objects.
TEST_F(WindowsFileTest, ShareModesOfTheSystemDecide) {
    const std::string path = MakeFile("listing.txt", "A\r\n");
    const HANDLE exclusive = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    LineReader reader;
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(reader.Open(path), 32, "I/O error 32");
    EXPECT_IN_OUT_ERROR(writer.Create(path), 32, "I/O error 32");
    ::CloseHandle(exclusive);

    LineReader other;
    reader.Open(path);
    other.Open(path);  // readers share
    EXPECT_IN_OUT_ERROR(writer.Create(path), 32, "I/O error 32");
    reader.Close();
    other.Close();
    EXPECT_EQ(Content(path), "A\r\n");

    writer.Create(path);
    EXPECT_IN_OUT_ERROR(reader.Open(path), 32, "I/O error 32");
    TextWriter second;
    EXPECT_IN_OUT_ERROR(second.Create(path), 32, "I/O error 32");
    // Others may read while the writer holds it.
    const HANDLE looking =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(looking, INVALID_HANDLE_VALUE);
    ::CloseHandle(looking);
    writer.Close();
}

TEST_F(WindowsFileTest, AReadOnlyFileIsReadButNotReplaced) {
    const std::string path = MakeFile("board.pcb", "kept\r\n");
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    if (testing::WritableDespiteReadOnly(path)) {
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "the system lets this user write a read-only file";
    }
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(writer.Create(path), 5, "File access denied");
    EXPECT_EQ(ReadAll(path), "kept|");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The window program: no standard handles at all.
TEST_F(WindowsFileTest, MissingStandardHandlesGiveSixAndOneHundredFive) {
    SetStandardStreamsAvailable(false);
    LineReader reader;
    reader.Open("");
    EXPECT_IN_OUT_ERROR(reader.ReadLine(), 6, "I/O error 6");
    EXPECT_IN_OUT_ERROR(reader.AtEnd(), 6, "I/O error 6");
    reader.Close();
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(writer.Create(""), 105, "I/O error 105");
    EXPECT_IN_OUT_ERROR(writer.Close(), 103, "I/O error 103");
}

// No sharing conflict on a device: both writers open, write and close it.
TEST_F(WindowsFileTest, TheNullDeviceTakesEverythingFromTwoWritersAtOnce) {
    TextWriter writer;
    TextWriter other;
    EXPECT_NO_THROW(writer.Create("NUL"));
    EXPECT_NO_THROW(other.Create("nul"));
    EXPECT_NO_THROW(writer.WriteLine(std::string(1000, 'x')));
    EXPECT_NO_THROW(other.WriteText("y"));
    EXPECT_NO_THROW(writer.Close());
    EXPECT_NO_THROW(other.Close());
}

// A pipe as standard input: the broken pipe after the writer's last byte is
// the end of the input, not a failure.
TEST_F(WindowsFileTest, ABrokenPipeEndsTheInput) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(writeEnd, "A\r\nB", 4, &written, nullptr));
    ::CloseHandle(writeEnd);
    const HANDLE previous = ::GetStdHandle(STD_INPUT_HANDLE);
    ::SetStdHandle(STD_INPUT_HANDLE, readEnd);
    SetStandardStreamsAvailable(true);
    LineReader reader;
    reader.Open("");
    EXPECT_EQ(reader.ReadLine(), "A");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "B");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    reader.Close();
    SetStandardStreamsAvailable(false);
    ::SetStdHandle(STD_INPUT_HANDLE, previous);
    ::CloseHandle(readEnd);
}

// A standard output that is no file, pipe or device (here an event) is
// refused with 105 and closed with it.
TEST_F(WindowsFileTest, AnUnusableStandardOutputIsRefusedAndClosed) {
    const HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    const HANDLE previous = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::SetStdHandle(STD_OUTPUT_HANDLE, event);
    SetStandardStreamsAvailable(true);
    TextWriter writer;
    EXPECT_IN_OUT_ERROR(writer.Create(""), 105, "I/O error 105");
    SetStandardStreamsAvailable(false);
    ::SetStdHandle(STD_OUTPUT_HANDLE, previous);
    DWORD flags = 0;
    EXPECT_FALSE(::GetHandleInformation(event, &flags)) << "the refused handle is still open";
}

// The system's words for a code, as padloom-convert adds them; none for the
// file objects' own codes.
TEST_F(WindowsFileTest, SystemReasonsAreTheSystemsWordsWithoutTheFullStop) {
    for (const int code :
         {InOutCode::FileNotFound, InOutCode::SharingViolation, InOutCode::DiskFull}) {
        const std::string reason = SystemReason(code);
        ASSERT_FALSE(reason.empty()) << code;
        EXPECT_EQ(std::string(".\r\n ").find(reason.back()), std::string::npos)
            << code << ": " << reason;
    }
    for (const int code :
         {InOutCode::NotOpen, InOutCode::NotOpenForReading, InOutCode::NoUsableOutput}) {
        EXPECT_EQ(SystemReason(code), "") << code;
    }
}

}  // namespace
}  // namespace padloom
