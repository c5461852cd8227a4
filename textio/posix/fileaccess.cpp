// The file layer on POSIX. Sharing is enforced with advisory locks (flock) on
// regular files: a reader holds a shared lock, a writer an exclusive one.
// flock belongs to the open file description, so two objects of one process
// conflict just as two processes do.
#include "textio/fileaccess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "textio/failures.h"
#include "textio/posix/systemcode.h"

namespace padloom {

namespace {

constexpr int OpenFlags = O_CLOEXEC | O_NOCTTY;

int Descriptor(FileHandle file) {
    return static_cast<int>(file);
}

int OpenRetrying(const char* name, int flags, mode_t mode) {
    int descriptor;
    do {
        descriptor = ::open(name, flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Takes the lock without waiting: somebody holding a conflicting one is a
// sharing conflict, not something to wait for.
int Lock(int descriptor, int operation) {
    while (::flock(descriptor, operation | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return LockFailureCode(errno);
        }
    }
    return 0;
}

// Everything between opening an existing or new file for writing and handing it
// out. The file is cut to zero only after every check has passed.
// Only regular files are locked: two programs writing /dev/null or a terminal
// at once must not fail with a sharing conflict.
int PrepareForWriting(WritableFile& file, bool created, const char* path) {
    const int descriptor = Descriptor(file.handle);
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        return SystemCodeOf(errno);
    }
    if (S_ISFIFO(status.st_mode)) {
        return 0;
    }
    if (S_ISCHR(status.st_mode)) {
        file.passOnAtOnce = true;
        return 0;
    }
    if (!S_ISREG(status.st_mode)) {
        return InOutCode::NoUsableOutput;
    }
    // root may open a file without write bits for writing; it stays read-only.
    if (!created && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return SystemCodeOf(EACCES);  // 5, "Permission denied"
    }
    if (const int code = Lock(descriptor, LOCK_EX); code != 0) {
        return code;
    }
    if (!created) {
        int result;
        do {
            result = ::ftruncate(descriptor, 0);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            return OpenFailureCode(errno, path);
        }
    }
    return 0;
}

// A failed block write leaves nothing of its block: a write that the system
// cut short (a file size limit, a disk that fills mid-block) may have taken
// part of it, which a regular file gives back by being cut to its length
// before the block. Only what this write appended is taken back: nothing if
// the block did not end the file (it overwrote bytes already there), and
// never below the length the file had when this program took it. A pipe or a
// device cannot give back what it took, so there those bytes stay passed on;
// the failure's code is kept either way.
void TakeBack(int descriptor, std::size_t taken, std::int64_t kept) {
    struct stat status;
    if (taken == 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    if (end < 0 || end != status.st_size) {
        return;
    }
    const off_t before = std::max(end - static_cast<off_t>(std::min<std::size_t>(taken, end)),
                                  static_cast<off_t>(kept));
    if (before >= end) {
        return;
    }
    int result;
    do {
        result = ::ftruncate(descriptor, before);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        ::lseek(descriptor, before, SEEK_SET);
    }
}

}  // namespace

int CloseFile(FileHandle file) {
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (::close(Descriptor(file)) == 0 || errno == EINTR) {
        return 0;
    }
    return SystemCodeOf(errno);
}

FileHandle OpenForReading(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw EInOutError(InOutCode::InvalidName);
    }
    const int descriptor = OpenRetrying(path.c_str(), O_RDONLY | OpenFlags, 0);
    if (descriptor < 0) {
        throw EInOutError(OpenFailureCode(errno, path.c_str()));
    }
    // Linux opens folders for reading; they are no text file.
    struct stat status;
    int code = 0;
    if (::fstat(descriptor, &status) != 0) {
        code = SystemCodeOf(errno);
    } else if (S_ISDIR(status.st_mode)) {
        code = SystemCodeOf(EISDIR);  // 5, "Is a directory"
    } else if (S_ISREG(status.st_mode)) {
        code = Lock(descriptor, LOCK_SH);
    }
    if (code != 0) {
        CloseFile(descriptor);
        throw EInOutError(code);
    }
    return descriptor;
}

std::string SystemReason(int code) {
    const int error = LastErrnoOf(code);
    return error != 0 ? std::strerror(error) : std::string();
}

FileHandle StandardInput() {
    // Without standard streams a handle that every read refuses (EBADF, 6).
    return StandardStreamsAvailable() ? STDIN_FILENO : -1;
}

WritableFile OpenForWriting(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw EInOutError(InOutCode::InvalidName);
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
        throw EInOutError(OpenFailureCode(errno, name));
    }
    WritableFile file{descriptor, false, true};
    if (const int code = PrepareForWriting(file, created, name); code != 0) {
        // A lock conflict on a file just made means somebody else holds it now.
        if (created && code != InOutCode::SharingViolation) {
            ::unlink(name);
        }
        CloseFile(descriptor);
        throw EInOutError(code);
    }
    return file;
}

WritableFile OpenStandardOutput() {
    struct stat status;
    if (!StandardStreamsAvailable() || ::fstat(STDOUT_FILENO, &status) != 0) {
        throw EInOutError(InOutCode::NoUsableOutput);
    }
    if (S_ISREG(status.st_mode)) {
        // Opened by the shell, perhaps without emptying it (1<>): what it held is not ours.
        return WritableFile{STDOUT_FILENO, false, false, status.st_size};
    }
    if (S_ISFIFO(status.st_mode)) {
        return WritableFile{STDOUT_FILENO, false, false};
    }
    if (S_ISCHR(status.st_mode)) {
        return WritableFile{STDOUT_FILENO, true, false};
    }
    throw EInOutError(InOutCode::NoUsableOutput);
}

int ReadBlock(FileHandle file, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    ssize_t read;
    do {
        read = ::read(Descriptor(file), data, size);
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        // A writer that went away ends the input like the end of a file.
        return errno == EPIPE ? 0 : SystemCodeOf(errno);
    }
    got = static_cast<std::size_t>(read);
    return 0;
}

int WriteBlock(const WritableFile& file, const char* data, std::size_t size) {
    const int descriptor = Descriptor(file.handle);
    std::size_t taken = 0;
    while (taken != size) {
        const ssize_t written = ::write(descriptor, data + taken, size - taken);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int code = SystemCodeOf(errno);
            TakeBack(descriptor, taken, file.kept);
            return code;
        }
        if (written == 0) {
            TakeBack(descriptor, taken, file.kept);
            return InOutCode::DiskFull;  // nothing taken and no reason given: no room left
        }
        taken += static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace padloom
