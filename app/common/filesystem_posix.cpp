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

bool IsStandardInput(const std::string& path) {
    struct stat input;
    struct stat destination;
    return ::fstat(STDIN_FILENO, &input) == 0 && !S_ISCHR(input.st_mode) &&
           ::stat(path.c_str(), &destination) == 0 && input.st_dev == destination.st_dev &&
           input.st_ino == destination.st_ino;
}

void ReportFileSizeLimitAsFailure() {
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
}

}  // namespace padloom
