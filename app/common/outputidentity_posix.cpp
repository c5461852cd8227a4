/*
 * Matches a path against the open standard output by device and inode, following symbolic links; a
 * closed output gives false.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "app/common/outputidentity.h"

namespace padloom {

bool SameFileAsStandardOutput(const std::string& path) {
    struct stat output;
    struct stat file;
    return ::fstat(STDOUT_FILENO, &output) == 0 && !S_ISCHR(output.st_mode) &&
           ::stat(path.c_str(), &file) == 0 && output.st_dev == file.st_dev &&
           output.st_ino == file.st_ino;
}

}  // namespace padloom
