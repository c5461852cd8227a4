// Literal runs and whole lines that go into the buffer as one piece, where
// passing a block on fails: made by a file size limit in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "convert/pcbascii.h"
#include "tests/convert/testfiles.h"
#include "tests/textio/posix/childprocess.h"
#include "textio/failures.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

using testing::ReadBytes;
using testing::RunInChild;
using testing::TempFolder;

// The second block fails part of the way and is taken back whole: the file
// keeps the first.
constexpr rlim_t FileLimit = 200;

// Writes `fill` bytes, then pad records with their literal runs as pieces or
// token by token, until a write fails; the file is what is left. In a child:
// 0 when a write failed, else 1.
int WriteUntilFailure(const std::string& path, std::size_t fill, bool asRuns) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{FileLimit, FileLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 2;
    }
    TextWriter writer;
    writer.Create(path);
    PcbAsciiWriter out(writer);
    try {
        writer.WriteText(std::string(fill, 'x'));
        for (Integer name = 100; name < 150; ++name) {
            out.WriteKindLine(RecordKind::Pad, false);
            if (asRuns) {
                out.Literals<PadLine::Column1, PadLine::Column2>();
            } else {
                out.Literal(PadLine::Column1);
                out.Literal(PadLine::Column2);
            }
            out.Value(Integer{25});
            if (asRuns) {
                out.LastLiterals<StringLine::Column10, StringLine::Column11, StringLine::Column12,
                                 StringLine::Column13, StringLine::Column14,
                                 StringLine::Column15>();
            } else {
                out.Literal(StringLine::Column10);
                out.Literal(StringLine::Column11);
                out.Literal(StringLine::Column12);
                out.Literal(StringLine::Column13);
                out.Literal(StringLine::Column14);
                out.LastLiteral(StringLine::Column15);
            }
            out.WritePadName(name);
            out.WriteLine("GND");
        }
    } catch (const EInOutError&) {
        try {
            writer.Close();
        } catch (...) {
        }
        return 0;
    }
    return 1;
}

// Wherever the failing block ends, inside a run or a whole line or between
// two pieces, the file holds what writing token by token leaves.
TEST(PcbAsciiWriter, APieceThatFillsAFailingBlockLeavesWhatItsTokensWould) {
    TempFolder folder;
    const std::string runs = folder.File("runs.pcb");
    const std::string tokens = folder.File("tokens.pcb");
    for (std::size_t fill = 0; fill < 40; ++fill) {
        ASSERT_EQ(0, RunInChild([&] { return WriteUntilFailure(tokens, fill, false); })) << fill;
        ASSERT_EQ(0, RunInChild([&] { return WriteUntilFailure(runs, fill, true); })) << fill;
        const std::string expected = ReadBytes(tokens);
        EXPECT_EQ(FileLimit / TextWriter::BufferSize * TextWriter::BufferSize, expected.size())
            << fill;
        EXPECT_EQ(expected, ReadBytes(runs)) << fill;
    }
}

}  // namespace
}  // namespace padloom
