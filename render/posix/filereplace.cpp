// The picture's files on POSIX.
#include "render/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

int OpenRetrying(const char* name, int flags) {
    int descriptor;
    do {
        descriptor = ::open(name, flags);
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

// A new, empty file beside the one to replace, under a name nobody else picks,
// with the permissions a new file usually gets.
PictureFile CreateBeside(const std::string& replacedPath, const std::string& destinationPath) {
    const std::size_t slash = replacedPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : replacedPath.substr(0, slash + 1);
    const std::string name =
        slash == std::string::npos ? replacedPath : replacedPath.substr(slash + 1);
    const std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
    }
    // mkstemp makes the file private; the picture gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    return PictureFile{descriptor, true, temporary.data(), replacedPath};
}

bool IsStream(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode);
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
    const std::string replaced = FollowLinks(destinationPath);
    struct stat status;
    if (::stat(replaced.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
        }
        return CreateBeside(replaced, destinationPath);  // a missing folder is its failure
    }
    if (S_ISREG(status.st_mode)) {
        // A rename would replace a read-only file, even one that root may not
        // write otherwise: it is refused as the converter refuses it.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            throw RenderError(destinationPath + ": cannot create: " + std::strerror(EACCES));
        }
        return CreateBeside(replaced, destinationPath);
    }
    if (S_ISDIR(status.st_mode)) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(EISDIR));
    }
    if (!IsStream(status.st_mode)) {
        throw RenderError(destinationPath +
                          ": cannot create: not a file, a FIFO or a character device");
    }
    // Neither emptied nor created: what is there is written as it is. A FIFO
    // waits here for its reader.
    const int descriptor = OpenRetrying(destinationPath.c_str(), O_WRONLY | OpenFlags);
    if (descriptor < 0) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
    }
    if (::fstat(descriptor, &status) != 0 || !IsStream(status.st_mode)) {
        ::close(descriptor);
        throw RenderError(destinationPath + ": cannot create: changed while it was opened");
    }
    return PictureFile{descriptor, true, {}, {}};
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

void ReplaceWithPicture(const PictureFile& file, const std::string& destinationPath) {
    if (std::rename(file.temporaryPath.c_str(), file.replacedPath.c_str()) != 0) {
        throw RenderError(destinationPath + ": cannot replace: " + std::strerror(errno));
    }
}

void RemoveTemporary(const PictureFile& file) {
    if (!file.temporaryPath.empty()) {
        ::unlink(file.temporaryPath.c_str());
    }
}

}  // namespace padloom
