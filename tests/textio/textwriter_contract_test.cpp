// The checks TextWriter makes of its callers in its inline piece interface,
// run with assertions compiled in (this program is built without NDEBUG,
// whatever the build type): a misuse ends the program at once.
#include <gtest/gtest.h>

#include "tests/textio/filetesting.h"
#include "textio/textwriter.h"

#ifdef NDEBUG
#error "this test needs assertions: it is built without NDEBUG"
#endif

namespace padloom {
namespace {

using testing::FileTest;
using TextWriterContractTest = FileTest;

TEST_F(TextWriterContractTest, APieceHandsBackAtMostTheRoomGiven) {
    EXPECT_DEATH(
        {
            TextWriter other;
            other.Create(PathOf("other.pcb"));
            if (other.PieceRoom(3) != nullptr) {
                other.PieceWritten(4);
            }
        },
        "room given");
    EXPECT_DEATH(
        {
            TextWriter other;
            other.Create(PathOf("other.pcb"));
            other.PieceWritten(1);  // no room asked for
        },
        "room given");
}

TEST_F(TextWriterContractTest, APieceAsksForAtMostTheSlack) {
    EXPECT_DEATH(
        {
            TextWriter other;
            other.Create(PathOf("other.pcb"));
            other.PieceRoom(TextWriter::PieceSlack + 1);
        },
        "PieceSlack");
}

// The checks let the contract's own uses through.
TEST_F(TextWriterContractTest, ARoomUsedInPartOrWholePasses) {
    const std::string path = PathOf("board.pcb");
    TextWriter writer;
    writer.Create(path);
    std::copy_n("ab", 2, writer.PieceRoom(TextWriter::PieceSlack));
    writer.PieceWritten(2);
    std::copy_n("cde", 3, writer.PieceRoom(3));
    writer.PieceWritten(3);
    writer.Close();
    EXPECT_EQ(Content(path), "abcde");
}

}  // namespace
}  // namespace padloom
