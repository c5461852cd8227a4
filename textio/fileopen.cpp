#include "textio/fileopen.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "textio/failures.h"
#include "textio/linereader.h"

namespace padloom {

namespace {

bool standardStreamsAvailable = false;

constexpr int OpenFlags = O_CLOEXEC | O_NOCTTY;

int OpenRetrying(const char* name, int flags, mode_t mode) {
    int descriptor;
    do {
        descriptor = ::open(name, flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Whether the folder that would hold path exists, to tell a missing file from a
// missing folder when the system answers ENOENT for both.
bool ParentFolderExists(const std::string& path) {
    std::string::size_type end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    const std::string::size_type slash = path.rfind('/', end - 1);
    std::string parent;
    if (slash == std::string::npos) {
        parent = ".";
    } else if (slash == 0) {
        parent = "/";
    } else {
        parent = path.substr(0, slash);
    }
    struct stat status;
    return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Takes the lock without waiting: somebody holding a conflicting one is a
// sharing conflict, not something to wait for.
int Lock(int descriptor, int operation) {
    while (::flock(descriptor, operation | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno == EWOULDBLOCK ? 32 : errno;
        }
    }
    return 0;
}

// Everything between opening an existing or new file for writing and handing it
// out. The file is cut to zero only after every check has passed.
// Only regular files are locked: two programs writing /dev/null or a terminal
// at once must not fail with a sharing conflict.
int PrepareForWriting(WritableFile& file, bool created, const std::string& path) {
    struct stat status;
    if (::fstat(file.descriptor, &status) != 0) {
        return errno;
    }
    if (S_ISFIFO(status.st_mode)) {
        return 0;
    }
    if (S_ISCHR(status.st_mode)) {
        file.passOnAtOnce = true;
        return 0;
    }
    if (!S_ISREG(status.st_mode)) {
        return 105;
    }
    // root may open a file without write bits for writing; it stays read-only.
    if (!created && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return 5;
    }
    if (const int code = Lock(file.descriptor, LOCK_EX); code != 0) {
        return code;
    }
    if (!created) {
        int result;
        do {
            result = ::ftruncate(file.descriptor, 0);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            return OpenFailureCode(errno, path);
        }
    }
    return 0;
}

}  // namespace

void SetStandardStreamsAvailable(bool available) {
    standardStreamsAvailable = available;
}

bool StandardStreamsAvailable() {
    return standardStreamsAvailable;
}

int OpenFailureCode(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            return ParentFolderExists(path) ? 2 : 3;
        case ENOTDIR:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return 5;
        case EWOULDBLOCK:
        case ETXTBSY:
            return 32;
        case ENOSPC:
        case EDQUOT:
            return 112;
        case ENAMETOOLONG:
        case EILSEQ:
            return 123;
        default:
            return error;
    }
}

int TransferFailureCode(int error) {
    return error == ENOSPC || error == EDQUOT ? 112 : error;
}

int CloseFile(int descriptor) {
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (::close(descriptor) == 0 || errno == EINTR) {
        return 0;
    }
    return TransferFailureCode(errno);
}

int OpenForReading(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw EInOutError(123);
    }
    const int descriptor = OpenRetrying(path.c_str(), O_RDONLY | OpenFlags, 0);
    if (descriptor < 0) {
        throw EInOutError(OpenFailureCode(errno, path));
    }
    // Linux opens folders for reading; they are no text file.
    struct stat status;
    int code = 0;
    if (::fstat(descriptor, &status) != 0) {
        code = errno;
    } else if (S_ISDIR(status.st_mode)) {
        code = 5;
    } else if (S_ISREG(status.st_mode)) {
        code = Lock(descriptor, LOCK_SH);
    }
    if (code != 0) {
        CloseFile(descriptor);
        throw EInOutError(code);
    }
    return descriptor;
}

WritableFile OpenForWriting(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw EInOutError(123);
    }
    const char* name = path.c_str();
    // No O_TRUNC: an existing file must survive a sharing conflict untouched.
    bool created = false;
    int descriptor = OpenRetrying(name, O_WRONLY | OpenFlags, 0);
    if (descriptor < 0 && errno == ENOENT) {
        descriptor = OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL | OpenFlags, 0666);
        created = descriptor >= 0;
        if (descriptor < 0 && errno == EEXIST) {
            // Made meanwhile by somebody else, or a link to a missing file.
            descriptor = OpenRetrying(name, O_WRONLY | O_CREAT | OpenFlags, 0666);
        }
    }
    if (descriptor < 0) {
        throw EInOutError(OpenFailureCode(errno, path));
    }
    WritableFile file{descriptor, false};
    if (const int code = PrepareForWriting(file, created, path); code != 0) {
        // A lock conflict on a file just made means somebody else holds it now.
        if (created && code != 32) {
            ::unlink(name);
        }
        CloseFile(descriptor);
        throw EInOutError(code);
    }
    return file;
}

WritableFile OpenStandardOutput() {
    struct stat status;
    if (::fstat(STDOUT_FILENO, &status) != 0) {
        throw EInOutError(105);
    }
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) {
        return WritableFile{STDOUT_FILENO, false};
    }
    if (S_ISCHR(status.st_mode)) {
        return WritableFile{STDOUT_FILENO, true};
    }
    throw EInOutError(105);
}

}  // namespace padloom
