/*
 * Identifies files by the device and inode that stat and fstat report, so links and different
 * spellings of a path lead to one identity. Named files are looked up by path, the standard
 * streams by descriptor. Only the signal setting outlasts a call, and it holds for the whole
 * process.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "app/common/filesystem.h"

namespace padloom {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string FileIdentity(const std::string& path) {
    struct stat file;
    if (::stat(path.c_str(), &file) != 0) {
        return {};
    }
    // The colon keeps device 1, inode 23 ("1:23") apart from device 12, inode 3 ("12:3").
    return std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
}

namespace {

bool IsFileOf(int descriptor, const std::string& path) {
    struct stat stream;
    struct stat file;
    // The && order matters: neither struct is read before its call has filled it.
    return ::fstat(descriptor, &stream) == 0 && !S_ISCHR(stream.st_mode) &&
           ::stat(path.c_str(), &file) == 0 && stream.st_dev == file.st_dev &&
           stream.st_ino == file.st_ino;
}

}  // namespace

bool IsStandardInput(const std::string& path) {
    return IsFileOf(STDIN_FILENO, path);
}

bool IsStandardOutput(const std::string& path) {
    return IsFileOf(STDOUT_FILENO, path);
}

bool StandardStreamsAreOneFile() {
    // A socket or a terminal may well be both; only a file can be emptied.
    struct stat input;
    struct stat output;
    // Testing the input's type is enough, since an equal device and inode make the output the same
    // file.
    return ::fstat(STDIN_FILENO, &input) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
           S_ISREG(input.st_mode) && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

void ReportFileSizeLimitAsFailure() {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
}

}  // namespace padloom
