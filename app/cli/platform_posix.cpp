/*
 * Answers for POSIX what a path names, how paths are split and compared, and what wording the help
 * shows. No state is kept between calls.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "app/cli/platform.h"

namespace padloom::cli {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t RegularFileSize(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        // A failed stat, a folder, a pipe and a device give the same 0 as an empty file.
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

std::string_view HelpFileFailureSample() {
    return "  padloom-convert: out/board.pcb: Invalid filename. (No such file or directory)\n";
}

std::string_view HelpExamples() {
    return "  padloom-convert board.txt board.pcb\n"
           "  padloom-convert -s board.txt - | gzip >board.pcb.gz\n"
           "  padloom-convert -q -o out listings/*.txt\n"
           "  padloom-convert --decimal-mark=, board.txt board.pcb\n";
}

bool SameFileName(std::string_view a, std::string_view b) {
    // Byte for byte, so "Board.txt" and "board.txt" are two names.
    return a == b;
}

}  // namespace padloom::cli
