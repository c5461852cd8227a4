// A Close that fails at the end of a conversion, made by a file size limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "convert/convert.h"
#include "tests/convert/conversionrun.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

using testing::ConversionRun;
using testing::ConvertPaths;
using testing::HeldOpen;
using testing::Listing;
using testing::Record;
using testing::TempFolder;
using testing::WriteBytes;

const std::string Pad =
    Record({"Punkt", "", "", "", "", "2540", "1270", "", "1524", "1524", "", "813"});

// Lets no file grow beyond `bytes` for as long as it lives, so that passing
// the buffered rest on at Close fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

TEST(ConvertFailure, AFailingCloseNeverReplacesTheFirstFailure) {
    TempFolder folder;
    const std::string source = folder.File("listing.txt");
    const std::string destination = folder.File("board.pcb");
    WriteBytes(source, Listing({Pad, "Punkt\tbad"}));
    ConversionRun run;
    {
        FileSizeLimit nothing(0);  // everything is still buffered when the conversion fails
        run = ConvertPaths(source, destination);
    }
    EXPECT_EQ("EConvertError", run.failureKind);
    EXPECT_EQ("'' is not a valid integer value", run.failure);
    EXPECT_FALSE(HeldOpen(destination, true));  // closed by a second Close
}

TEST(ConvertFailure, AFailingCloseAtTheEndIsAFailureNotASuccess) {
    TempFolder folder;
    const std::string source = folder.File("listing.txt");
    const std::string destination = folder.File("board.pcb");
    WriteBytes(source, Listing({Pad}));
    ConversionRun run;
    {
        FileSizeLimit nothing(0);
        run = ConvertPaths(source, destination);
    }
    EXPECT_EQ("EInOutError", run.failureKind);
    EXPECT_TRUE(run.shown.empty());
    EXPECT_FALSE(HeldOpen(destination, true));
}

}  // namespace
}  // namespace padloom
