// The picture's files on POSIX.
#include "render/filereplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "render/renderfile.h"

namespace padloom {

namespace {

constexpr int OpenFlags = O_CLOEXEC | O_NOCTTY;

int Descriptor(PictureHandle file) {
    return static_cast<int>(file);
}

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
    int descriptor;
    do {
        descriptor = ::open(name, flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// The file a chain of symbolic links leads to, which may not exist yet; the
// path itself when it is no link. A loop is left for stat to report (ELOOP).
std::string FollowLinks(std::string path) {
    for (int step = 0; step < 40; ++step) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::vector<char> target(PATH_MAX);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size()) {
            return path;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.front() != '/') {
            const std::size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = next;
    }
    return path;
}

// The folder a file is in, with its slash ("" for the current one).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The named temporary file, removed when SIGINT, SIGTERM or SIGHUP stops the
// program; signal-safe, so kept in fixed storage.
char stoppedTemporary[PATH_MAX];
volatile std::sig_atomic_t temporaryNamed = 0;
constexpr int StoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];

extern "C" void RemoveTemporaryAndStop(int signal) {
    if (temporaryNamed != 0) {
        ::unlink(stoppedTemporary);
    }
    ::raise(signal);  // the handler was reset: the signal's own ending
}

void RemoveWhenStopped(const std::string& temporary) {
    if (temporary.size() >= sizeof stoppedTemporary) {
        return;
    }
    std::memcpy(stoppedTemporary, temporary.c_str(), temporary.size() + 1);
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndStop;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < 3; ++i) {
        ::sigaction(StoppingSignals[i], nullptr, &previousActions[i]);
        // A signal ignored (nohup) stays ignored.
        if (previousActions[i].sa_handler != SIG_IGN) {
            ::sigaction(StoppingSignals[i], &action, nullptr);
        }
    }
    temporaryNamed = 1;
}

void ForgetTemporary() {
    if (temporaryNamed == 0) {
        return;
    }
    temporaryNamed = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (previousActions[i].sa_handler != SIG_IGN) {
            ::sigaction(StoppingSignals[i], &previousActions[i], nullptr);
        }
    }
}

// A short name nobody else picks in folder: ".pl-" and six random letters,
// so that a name near the longest a folder takes can be replaced.
std::string TemporaryName(const std::string& folder) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6];
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    static unsigned counter = 0;
    std::string name = folder + ".pl-";
    for (std::size_t i = 0; i < sizeof random; ++i) {
        const unsigned value = (i < got ? random[i] : 0) + (++counter) * 7 + ::getpid();
        name += Letters[value % (sizeof Letters - 1)];
    }
    return name;
}

// The new file takes the permissions of the file it replaces, and as root its
// owner too; a new file gets those a new file usually gets.
void TakePermissions(int descriptor, const struct stat* replaced) {
    if (replaced == nullptr) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
        return;
    }
    if (::geteuid() == 0) {
        (void)::fchown(descriptor, replaced->st_uid, replaced->st_gid);
    }
    ::fchmod(descriptor, replaced->st_mode & 0777);
}

// A new, empty file in the folder of the one to replace. On Linux it has no
// name until it is complete, where the file system allows; else a short name
// nobody else picks, removed if the program is stopped. Gives 0 or errno.
int CreateBeside(const std::string& replacedPath, const struct stat* replaced, PictureFile& file) {
    const std::string folder = FolderOf(replacedPath);
#ifdef O_TMPFILE
    // Named later through /proc/self/fd, which must be there.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int descriptor = OpenRetrying(folder.empty() ? "." : folder.c_str(),
                                            O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            TakePermissions(descriptor, replaced);
            file = PictureFile{descriptor, true, {}, replacedPath, true};
            return 0;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return errno;
        }
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(folder);
        const int descriptor =
            OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | OpenFlags, 0600);
        if (descriptor >= 0) {
            RemoveWhenStopped(name);
            TakePermissions(descriptor, replaced);
            file = PictureFile{descriptor, true, name, replacedPath, false};
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

bool IsStream(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

// A name of an open descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N),
// not of a place: what it opens is written directly, as it is, never beside.
bool NamesDescriptor(const std::string& path) {
    for (const char* name : {"/dev/stdout", "/dev/stderr", "/dev/stdin"}) {
        if (path == name) {
            return true;
        }
    }
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (path.rfind(folder, 0) == 0) {
            return true;
        }
    }
    return false;
}

// A regular file written directly: emptied first, as padloom-convert empties
// it.
void Empty(int descriptor, const std::string& destinationPath) {
    int result;
    do {
        result = ::ftruncate(descriptor, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        ::close(descriptor);
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(code));
    }
}

// Whether a regular file without write bits is refused though root may
// write it: it is meant to stay as it is.
bool ReadOnly(const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// What the kernel opens for the name, written as it is: a FIFO, a device, or
// a file that a descriptor's name leads to.
PictureFile OpenDirectly(const std::string& destinationPath) {
    // A FIFO waits here for its reader.
    const int descriptor = OpenRetrying(destinationPath.c_str(), O_WRONLY | OpenFlags, 0);
    if (descriptor < 0) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        const int code = errno;
        ::close(descriptor);
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(code));
    }
    if (S_ISREG(status.st_mode)) {
        if (ReadOnly(status)) {
            ::close(descriptor);
            throw RenderError(destinationPath + ": cannot create: " + std::strerror(EACCES));
        }
        Empty(descriptor, destinationPath);
    } else if (!IsStream(status.st_mode)) {
        ::close(descriptor);
        throw RenderError(destinationPath +
                          ": cannot create: not a file, a FIFO or a character device");
    }
    return PictureFile{descriptor, true, {}, {}, false};
}

}  // namespace

std::string SystemWords(int code) {
    return std::strerror(code);
}

PictureHandle OpenBoard(const std::string& path) {
    const int descriptor = OpenRetrying(path.c_str(), O_RDONLY | OpenFlags);
    if (descriptor < 0) {
        throw RenderError(path + ": cannot open: " + std::strerror(errno));
    }
    // A folder opens for reading on Linux; it is no board.
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw RenderError(path + ": cannot open: " + std::strerror(EISDIR));
    }
    return descriptor;
}

PictureHandle StandardInputBoard() {
    return STDIN_FILENO;
}

int ReadBoardBytes(PictureHandle file, char* data, std::size_t size, std::size_t& got) {
    got = 0;
    ssize_t read;
    do {
        read = ::read(Descriptor(file), data, size);
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        return errno == EPIPE ? 0 : errno;
    }
    got = static_cast<std::size_t>(read);
    return 0;
}

PictureFile OpenPicture(const std::string& destinationPath) {
    if (NamesDescriptor(destinationPath)) {
        return OpenDirectly(destinationPath);
    }
    // What the kernel opens decides, links followed as it follows them.
    struct stat status;
    if (::stat(destinationPath.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
        }
        PictureFile file;
        if (const int code = CreateBeside(FollowLinks(destinationPath), nullptr, file);
            code != 0) {  // a missing folder is its failure
            throw RenderError(destinationPath + ": cannot create: " + std::strerror(code));
        }
        return file;
    }
    if (S_ISDIR(status.st_mode)) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        if (!IsStream(status.st_mode)) {
            throw RenderError(destinationPath +
                              ": cannot create: not a file, a FIFO or a character device");
        }
        return OpenDirectly(destinationPath);
    }
    // A rename would replace a file root may not write otherwise: refused as
    // the converter refuses it.
    if (ReadOnly(status)) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(EACCES));
    }
    // Replaced only where the kernel lets it be written: its permissions, and
    // a link another user left in a sticky folder.
    const int existing = OpenRetrying(destinationPath.c_str(), O_WRONLY | O_NONBLOCK | OpenFlags);
    if (existing < 0) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
    }
    const std::string replaced = FollowLinks(destinationPath);
    struct stat opened;
    struct stat named;
    if (::fstat(existing, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::lstat(replaced.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
        ::close(existing);
        throw RenderError(destinationPath + ": cannot create: changed while it was opened");
    }
    PictureFile file;
    const int code = CreateBeside(replaced, &opened, file);
    if (code == 0) {
        ::close(existing);
        return file;
    }
    if (code != EACCES && code != EPERM && code != EROFS) {
        ::close(existing);
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(code));
    }
    // No new file in its folder: written directly, as padloom-convert writes it.
    ::fcntl(existing, F_SETFL, ::fcntl(existing, F_GETFL) & ~O_NONBLOCK);
    Empty(existing, destinationPath);
    return PictureFile{existing, true, {}, {}, false};
}

PictureFile StandardOutputPicture() {
    return PictureFile{STDOUT_FILENO, false, {}, {}};
}

int WritePictureBytes(PictureHandle file, const char* data, std::size_t size) {
    std::size_t taken = 0;
    while (taken != size) {
        const ssize_t written = ::write(Descriptor(file), data + taken, size - taken);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return ENOSPC;  // nothing taken and no reason given: no room left
        }
        taken += static_cast<std::size_t>(written);
    }
    return 0;
}

int ClosePicture(PictureHandle file) {
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (::close(Descriptor(file)) == 0 || errno == EINTR) {
        return 0;
    }
    return errno;
}

void NamePicture(PictureFile& file, const std::string& destinationPath) {
    if (!file.unnamed) {
        return;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(Descriptor(file.handle));
    const std::string folder = FolderOf(file.replacedPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            RemoveWhenStopped(name);
            file.temporaryPath = name;
            file.unnamed = false;
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw RenderError(destinationPath + ": cannot replace: " + std::strerror(errno));
}

void ReplaceWithPicture(const PictureFile& file, const std::string& destinationPath) {
    if (std::rename(file.temporaryPath.c_str(), file.replacedPath.c_str()) != 0) {
        throw RenderError(destinationPath + ": cannot replace: " + std::strerror(errno));
    }
    ForgetTemporary();
}

void RemoveTemporary(const PictureFile& file) {
    if (!file.temporaryPath.empty()) {
        ::unlink(file.temporaryPath.c_str());
    }
    ForgetTemporary();
}

}  // namespace padloom
