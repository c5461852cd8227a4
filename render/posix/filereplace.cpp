/*
 * Makes an empty file next to the destination and later moves it there by rename, which on POSIX
 * replaces an existing file in one step. A failing mkstemp or rename becomes a RenderError with
 * the system's reason.
 */
#include "render/filereplace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "render/renderfile.h"

namespace padloom {

std::string CreateFileBeside(const std::string& destinationPath) {
    const std::filesystem::path destination(destinationPath);
    std::string pattern =
        (destination.parent_path() / ("." + destination.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the six X's, so it needs a writable copy with a closing
    // zero: "out/a.svg" becomes "out/.a.svg." plus six characters.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        throw RenderError(destinationPath + ": cannot create: " + std::strerror(errno));
    }
    // mkstemp makes the file private; the picture gets the usual permissions.
    const mode_t mask = umask(0);
    // umask tells the old mask only by setting a new one, so it is put back at once.
    umask(mask);
    // With a mask of 022 the file gets 0644.
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return name.data();
}

void RenameOnto(const std::string& from, const std::string& destinationPath) {
    if (std::rename(from.c_str(), destinationPath.c_str()) != 0) {
        throw RenderError(destinationPath + ": cannot replace: " + std::strerror(errno));
    }
}

}  // namespace padloom
