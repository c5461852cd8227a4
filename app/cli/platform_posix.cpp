#include <sys/stat.h>
#include <unistd.h>

#include "app/cli/platform.h"

namespace padloom::cli {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t RegularFileSize(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

std::string_view PathSeparators() {
    return "/";
}

char PreferredSeparator() {
    return '/';
}

// The locale variables, in the order the C library reads them.
std::string_view RegionalSettingsPlace() {
    return "LC_ALL, LC_NUMERIC, LANG";
}

bool SameFileName(std::string_view a, std::string_view b) {
    return a == b;
}

}  // namespace padloom::cli
