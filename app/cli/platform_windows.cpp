#include <windows.h>

#include <string>

#include "app/cli/platform.h"

namespace padloom::cli {

// A console, not merely a character device: NUL is one too.
bool StandardErrorIsTerminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint64_t RegularFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return 0;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string_view PathSeparators() {
    return "/\\:";
}

char PreferredSeparator() {
    return '\\';
}

// Plain ASCII: a console shows the help in its own code page, not UTF-8.
std::string_view RegionalSettingsPlace() {
    return "Control Panel, Region";
}

std::string_view HelpFileFailureSample() {
    return "  padloom-convert: out\\board.pcb: Invalid filename. (Path not found)\n";
}

// The command prompt hands "*" on as it is and the program does not expand
// it, so a batch of every listing in a folder goes through "for" (%%f in a
// batch file).
std::string_view HelpExamples() {
    return "  padloom-convert board.txt board.pcb\n"
           "  padloom-convert -s board.txt - | more\n"
           "  padloom-convert -q -o out listings\\first.txt listings\\second.txt\n"
           "  for %f in (listings\\*.txt) do padloom-convert -q -o out \"%f\"\n"
           "  padloom-convert --decimal-mark=, board.txt board.pcb\n";
}

namespace {

std::wstring Wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

}  // namespace

// File names on Windows ignore the case of letters, of every letter the
// system knows (Ä and ä name one file), character by character: the
// file system's own comparison, not a linguistic one (ß is not "ss").
bool SameFileName(std::string_view a, std::string_view b) {
    const std::wstring wideA = Wide(a);
    const std::wstring wideB = Wide(b);
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace padloom::cli
