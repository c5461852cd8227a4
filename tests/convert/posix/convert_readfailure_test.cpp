// A read of the listing that fails part of the way through: the report names
// the line being read, whether the end test or the line's own read met the
// failure. The source's descriptor is closed behind the reader's back once
// progress is told, so that its next read fails (EBADF, 6).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "convert/convert.h"
#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

TEST(ConvertFailure, AFailedReadNamesTheLineBeingRead) {
    // Lines of 128 bytes end at every block's end, so the end test reads the
    // next block; lines of 100 bytes leave a line across it.
    for (const std::size_t length : {128u, 100u}) {
        SCOPED_TRACE(length);
        TempFolder folder;
        std::string listing;
        for (const std::string& first :
             {std::string("EAGLE board listing"), std::string("BEGIN")}) {
            listing += first + std::string(length - 2 - first.size(), ' ') + "\r\n";
        }
        while (listing.size() < 3 * ConversionReport::ProgressLines * length) {
            listing += std::string(length - 2, 'n') + "\r\n";
        }
        WriteBytes(folder.File("listing.txt"), listing);
        const int next = ::open("/dev/null", O_RDONLY);  // the number the source's open gets
        ASSERT_GE(next, 0);
        ::close(next);
        ConversionReport report;
        std::uint64_t bytesRead = 0;
        report.Progress = [&](std::uint64_t read) {
            if (bytesRead == 0) {
                bytesRead = read;
                ::close(next);
            }
        };
        int code = 0;
        try {
            Convert(
                folder.File("listing.txt"), folder.File("board.pcb"), [](const std::string&) {},
                report);
        } catch (const EInOutError& failure) {
            code = failure.Code();
        }
        EXPECT_EQ(code, InOutCode::InvalidHandle);
        ASSERT_NE(bytesRead, 0u);
        EXPECT_EQ(report.FailedFile, ConversionFile::Source);
        // The line that holds the first byte not read.
        EXPECT_EQ(report.FailedLine, bytesRead / length + 1);
    }
}

}  // namespace
}  // namespace padloom
