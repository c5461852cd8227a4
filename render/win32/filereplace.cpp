#include "render/filereplace.h"

#include <windows.h>

#include <atomic>
#include <filesystem>

#include "render/renderfile.h"

namespace padloom {

namespace {

// The system's own text for its last error, without the line end it carries.
std::string LastReason() {
    const DWORD code = ::GetLastError();
    char text[512];
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.')) {
        --length;
    }
    if (length == 0) {
        return "system error " + std::to_string(code);
    }
    return std::string(text, length);
}

}  // namespace

std::string CreateFileBeside(const std::string& destinationPath) {
    const std::filesystem::path destination(destinationPath);
    const std::string stem =
        (destination.parent_path() / ("." + destination.filename().string() + ".")).string();
    // A name of the process and a counter; CREATE_NEW refuses one that exists.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + std::to_string(::GetCurrentProcessId()) + "-" +
                                 std::to_string(++counter) + ".tmp";
        const HANDLE file = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return name;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    throw RenderError(destinationPath + ": cannot create: " + LastReason());
}

void RenameOnto(const std::string& from, const std::string& destinationPath) {
    // Unlike POSIX rename, MoveFileEx replaces an existing file only when asked.
    if (!::MoveFileExA(from.c_str(), destinationPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        throw RenderError(destinationPath + ": cannot replace: " + LastReason());
    }
}

}  // namespace padloom
