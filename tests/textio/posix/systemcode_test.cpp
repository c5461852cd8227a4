// errno onto the Windows system error codes: each errno that means one of the
// conditions with a code of their own lands there, and no other errno does.
#include "textio/posix/systemcode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

#include "textio/failures.h"
#include "textio/fileaccess.h"

namespace padloom {
namespace {

// The conditions with a code and message of their own, and every errno that
// means them.
const std::map<int, std::set<int>> MeaningOf = {
    {InOutCode::FileNotFound, {ENOENT}},
    {InOutCode::PathNotFound, {ENOTDIR}},
    {InOutCode::TooManyOpenFiles, {EMFILE, ENFILE}},
    {InOutCode::AccessDenied, {EACCES, EPERM, EISDIR}},
    {InOutCode::InvalidHandle, {EBADF}},
    {InOutCode::SharingViolation, {ETXTBSY}},
    {InOutCode::DiskFull, {ENOSPC, EDQUOT}},
    {InOutCode::InvalidName, {EILSEQ}},
};

TEST(SystemCodeTest, OnlyTheErrnosOfAConditionLandOnItsCode) {
    const std::set<int> ownCodes = {InOutCode::ReadBeyondEnd,  InOutCode::OwnDiskFull,
                                    InOutCode::NotOpen,        InOutCode::NotOpenForReading,
                                    InOutCode::NoUsableOutput, InOutCode::InvalidNumericInput};
    for (int error = 1; error < 4096; ++error) {
        const int code = SystemCodeOf(error);
        EXPECT_GT(code, 0) << error;
        EXPECT_EQ(ownCodes.count(code), 0u) << "errno " << error << " gives " << code;
        if (const auto meaning = MeaningOf.find(code); meaning != MeaningOf.end()) {
            EXPECT_EQ(meaning->second.count(error), 1u) << "errno " << error << " gives " << code;
        }
    }
    for (const auto& [code, errors] : MeaningOf) {
        for (int error : errors) {
            EXPECT_EQ(SystemCodeOf(error), code) << error;
        }
    }
}

TEST(SystemCodeTest, FailuresOfDevicesAndPipesReadAsTheirOwn) {
    const struct {
        int error;
        int code;
        const char* message;
    } cases[] = {
        {EIO, 1117, "I/O error 1117"},     // ERROR_IO_DEVICE, not "File access denied"
        {ENXIO, 55, "I/O error 55"},       // ERROR_DEV_NOT_EXIST, not the invalid handle
        {EPIPE, 232, "I/O error 232"},     // ERROR_NO_DATA, not the sharing conflict
        {EFBIG, 223, "I/O error 223"},     // ERROR_FILE_TOO_LARGE
        {EROFS, 19, "I/O error 19"},       // ERROR_WRITE_PROTECT
        {EINVAL, 87, "I/O error 87"},      // ERROR_INVALID_PARAMETER
        {EAGAIN, 1237, "I/O error 1237"},  // ERROR_RETRY
        {ENOTTY, 1, "I/O error 1"},        // ERROR_INVALID_FUNCTION, as any unnamed errno
        {ENAMETOOLONG, 206, "I/O error 206"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemCodeOf(c.error), c.code) << c.error;
        EXPECT_EQ(EInOutError(SystemCodeOf(c.error)).Message(), c.message) << c.error;
    }
}

TEST(SystemCodeTest, OpeningTellsTheMissingFolderAndTheLockApart) {
    EXPECT_EQ(OpenFailureCode(ENOENT, "/tmp/padloom-no-such-file"), InOutCode::FileNotFound);
    EXPECT_EQ(OpenFailureCode(ENOENT, "/padloom-no-such-folder/file"), InOutCode::PathNotFound);
    EXPECT_EQ(OpenFailureCode(EWOULDBLOCK, "x"), InOutCode::SharingViolation);
    EXPECT_EQ(OpenFailureCode(EROFS, "x"), InOutCode::AccessDenied);
    EXPECT_EQ(OpenFailureCode(ENAMETOOLONG, "x"), InOutCode::InvalidName);
    EXPECT_EQ(OpenFailureCode(EIO, "x"), 1117);
}

// The reason kept for padloom-convert's messages: the errno behind the code
// this thread was given last, and nothing for any other code.
TEST(SystemCodeTest, TheLastCodeKeepsItsErrnoAsTheReason) {
    ASSERT_EQ(SystemCodeOf(ENOSPC), InOutCode::DiskFull);
    EXPECT_EQ(SystemReason(InOutCode::DiskFull), "No space left on device");
    EXPECT_EQ(SystemReason(InOutCode::FileNotFound), "");
    EXPECT_EQ(SystemReason(InOutCode::NoUsableOutput), "");
    ASSERT_EQ(OpenFailureCode(EROFS, "/x"), InOutCode::AccessDenied);
    EXPECT_EQ(SystemReason(InOutCode::AccessDenied), "Read-only file system");
    ASSERT_EQ(LockFailureCode(EWOULDBLOCK), InOutCode::SharingViolation);
    EXPECT_EQ(SystemReason(InOutCode::SharingViolation), "Resource temporarily unavailable");
    EXPECT_EQ(SystemReason(InOutCode::DiskFull), "");
}

}  // namespace
}  // namespace padloom
