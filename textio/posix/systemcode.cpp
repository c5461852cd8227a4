/*
 * Turns errno values into Windows system error codes and remembers, for each thread, which errno
 * lay behind the code given last. Opening and locking translate a few errnos in their own way and
 * leave the rest to the general table. Several errnos share one code, so the code alone can't be
 * turned back into its reason; LastErrnoOf answers from the remembered pair. It therefore has to
 * be asked on the thread that got the code, before another translation there replaces the pair.
 */
#include "textio/posix/systemcode.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "textio/failures.h"

namespace padloom {

namespace {

// Whether the folder that would hold path exists, to tell a missing file from a
// missing folder when the system answers ENOENT for both.
bool ParentFolderExists(const std::string& path) {
    // Trailing slashes don't end the last name: for "a/b/" end drops from 4 to 3, the slash found
    // is the one at index 1, and the parent is "a". Stopping at 1 keeps "/" itself whole.
    std::string::size_type end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    // On an empty path end - 1 would wrap around, so that case goes straight to npos and the
    // current folder.
    const std::string::size_type slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
    std::string parent;
    if (slash == std::string::npos) {
        parent = ".";
    } else if (slash == 0) {
        // The cut at index 0 would leave an empty name, which stat refuses.
        parent = "/";
    } else {
        parent = path.substr(0, slash);
    }
    struct stat status;
    // stat follows links, so a link to a folder counts as one. A parent that can't be examined
    // counts as missing.
    return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Windows system error codes without a name in InOutCode.
enum : int {
    InvalidFunction = 1,
    NotEnoughMemory = 8,
    OutOfMemory = 14,
    NotSameDevice = 17,
    WriteProtect = 19,
    BadUnit = 20,
    NotReady = 21,
    Seek = 25,
    SharingBufferExceeded = 36,
    NotSupported = 50,
    DevNotExist = 55,
    UnexpectedNetError = 59,
    NetNameDeleted = 64,
    FileExists = 80,
    InvalidParameter = 87,
    DirNotEmpty = 145,
    Busy = 170,
    BadExeFormat = 193,
    FilenameExceedsRange = 206,
    FileTooLarge = 223,
    NoData = 232,
    PipeNotConnected = 233,
    InvalidAddress = 487,
    ArithmeticOverflow = 534,
    OperationAborted = 995,
    IoDevice = 1117,
    PossibleDeadlock = 1131,
    TooManyLinks = 1142,
    ConnectionRefused = 1225,
    NetworkUnreachable = 1231,
    HostUnreachable = 1232,
    Retry = 1237,
    Timeout = 1460,
    CannotResolveFilename = 1921,
};

// One pair per thread, so failures on different threads don't overwrite each other's reason.
thread_local int reasonError = 0;
thread_local int reasonCode = 0;

// The errno behind the code last given, for LastErrnoOf.
int Noted(int error, int code) {
    reasonError = error;
    reasonCode = code;
    return code;
}

int CodeOf(int error) {
    switch (error) {
        case ENOENT:
            return InOutCode::FileNotFound;
        case ENOTDIR:
            return InOutCode::PathNotFound;
        case EMFILE:
        case ENFILE:
            return InOutCode::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return InOutCode::AccessDenied;
        case EBADF:
            return InOutCode::InvalidHandle;
        case ENOMEM:
            return NotEnoughMemory;
        case ENOBUFS:
            return OutOfMemory;
        case EXDEV:
            return NotSameDevice;
        case EROFS:
            return WriteProtect;
        case ENODEV:
            return BadUnit;
        case ENOMEDIUM:
            return NotReady;
        case ESPIPE:
            return Seek;
        case ETXTBSY:
            return InOutCode::SharingViolation;
        case ENOLCK:
            return SharingBufferExceeded;
        case ENOSYS:
        case ENOTSUP:
            return NotSupported;
        case ENXIO:
            return DevNotExist;
        case ESTALE:
        case ENOLINK:
            return UnexpectedNetError;
        case ECONNRESET:
            return NetNameDeleted;
        case EEXIST:
            return FileExists;
        case EINVAL:
            return InvalidParameter;
        case ENOSPC:
        case EDQUOT:
            return InOutCode::DiskFull;
        case EILSEQ:
            return InOutCode::InvalidName;
        case ENOTEMPTY:
            return DirNotEmpty;
        case EBUSY:
            return Busy;
        case ENOEXEC:
            return BadExeFormat;
        case ENAMETOOLONG:
            return FilenameExceedsRange;
        case EFBIG:
            return FileTooLarge;
        case EPIPE:
            return NoData;
        case ENOTCONN:
            return PipeNotConnected;
        case EFAULT:
            return InvalidAddress;
        case EOVERFLOW:
        case ERANGE:
            return ArithmeticOverflow;
        case EINTR:
        case ECANCELED:
            return OperationAborted;
        case EIO:
        case EREMOTEIO:
            return IoDevice;
        case EDEADLK:
            return PossibleDeadlock;
        case EMLINK:
            return TooManyLinks;
        case ECONNREFUSED:
            return ConnectionRefused;
        case ENETDOWN:
        case ENETUNREACH:
            return NetworkUnreachable;
        case EHOSTUNREACH:
            return HostUnreachable;
        // EWOULDBLOCK is the same number on Linux, so it can't have a label of its own here.
        // Opening and locking catch it before the table, as a sharing conflict.
        case EAGAIN:
            return Retry;
        case ETIMEDOUT:
            return Timeout;
        case ELOOP:
            return CannotResolveFilename;
        // An errno without a label still gives a nonzero code, so it can't pass for success.
        default:
            return InvalidFunction;
    }
}

}  // namespace

int SystemCodeOf(int error) {
    return Noted(error, CodeOf(error));
}

int OpenFailureCode(int error, const char* path) {
    switch (error) {
        case ENOENT:
            // The folder check calls stat, which may change errno; the reason noted is the
            // caller's copy in error.
            return Noted(error, ParentFolderExists(path) ? InOutCode::FileNotFound
                                                         : InOutCode::PathNotFound);
        case EWOULDBLOCK:
            return Noted(error, InOutCode::SharingViolation);
        // Differs from the table on purpose of context: opening on a read-only file system gives
        // AccessDenied, other operations give WriteProtect (19).
        case EROFS:
            return Noted(error, InOutCode::AccessDenied);
        case ENAMETOOLONG:
            return Noted(error, InOutCode::InvalidName);
        default:
            return SystemCodeOf(error);
    }
}

int LockFailureCode(int error) {
    // With LOCK_NB, flock reports a conflicting lock as EWOULDBLOCK; other errnos, such as ENOLCK
    // (36), take the table's code.
    return error == EWOULDBLOCK ? Noted(error, InOutCode::SharingViolation) : SystemCodeOf(error);
}

int LastErrnoOf(int code) {
    // A code other than the last one noted has no known reason and gives 0, which SystemReason
    // turns into an empty text.
    return code == reasonCode ? reasonError : 0;
}

}  // namespace padloom
