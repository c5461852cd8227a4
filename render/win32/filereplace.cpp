// The picture's files on Windows. Every path goes to the system in UTF-16,
// converted from UTF-8, so that a folder or file name in any script works
// whatever the code page.
#include "render/filereplace.h"

#include <windows.h>

#include <atomic>

#include "render/renderfile.h"

namespace padloom {

namespace {

HANDLE Handle(PictureHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

PictureHandle Value(HANDLE handle) {
    return reinterpret_cast<PictureHandle>(handle);
}

int LastCode() {
    return static_cast<int>(::GetLastError());
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          length, nullptr, nullptr);
    return narrow;
}

std::string Failure(const std::string& path, const char* step, int code) {
    return path + ": " + step + ": " + SystemWords(code);
}

// A new, empty file beside the one to replace, named after the process and a
// counter, not the file; CREATE_NEW refuses a name that exists.
PictureFile CreateBeside(const std::wstring& replaced, const std::string& destinationPath) {
    const std::size_t slash = replaced.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? L"" : replaced.substr(0, slash + 1);
    static std::atomic<unsigned> counter{0};
    int code = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that a name near the longest a folder takes can be replaced.
        const std::wstring temporary = folder + L".pl-" + std::to_wstring(::GetCurrentProcessId()) +
                                       L"-" + std::to_wstring(++counter);
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return PictureFile{Value(file), true, Narrow(temporary), Narrow(replaced)};
        }
        code = LastCode();
        if (code != ERROR_FILE_EXISTS) {
            break;
        }
    }
    throw RenderError(Failure(destinationPath, "cannot create", code));
}

// Whether the system takes the path as it is: at most 259 characters, as the
// file calls of the converter allow, so that both tools take the same paths.
constexpr std::size_t LongestPath = 259;

// The full path with the prefix that lifts the system's length limit, for the
// files beside the destination, whose names are longer than its own.
std::wstring Extended(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path;
    }
    wchar_t full[32768];
    const DWORD length = ::GetFullPathNameW(path.c_str(), 32768, full, nullptr);
    if (length == 0 || length >= 32768) {
        return path;
    }
    const std::wstring absolute(full, length);
    if (absolute.rfind(L"\\\\", 0) == 0) {
        return absolute.rfind(L"\\\\.\\", 0) == 0 ? absolute : L"\\\\?\\UNC\\" + absolute.substr(2);
    }
    return L"\\\\?\\" + absolute;
}

// The path of the file an open handle names, links followed; empty when the
// system cannot say.
std::wstring FinalPath(HANDLE file) {
    wchar_t path[32768];
    const DWORD length = ::GetFinalPathNameByHandleW(file, path, 32768, FILE_NAME_NORMALIZED);
    return length == 0 || length >= 32768 ? std::wstring() : std::wstring(path, length);
}

}  // namespace

std::string SystemWords(int code) {
    char text[512];
    DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.')) {
        --length;
    }
    if (length == 0) {
        return "system error " + std::to_string(code);
    }
    return std::string(text, length);
}

PictureHandle OpenBoard(const std::string& path) {
    if (Wide(path).size() > LongestPath) {
        throw RenderError(Failure(path, "cannot open", ERROR_FILENAME_EXCED_RANGE));
    }
    const HANDLE file =
        ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw RenderError(Failure(path, "cannot open", LastCode()));
    }
    return Value(file);
}

PictureHandle StandardInputBoard() {
    return Value(::GetStdHandle(STD_INPUT_HANDLE));
}

int ReadBoardBytes(PictureHandle file, char* data, std::size_t size, std::size_t& got) {
    DWORD read = 0;
    got = 0;
    if (!::ReadFile(Handle(file), data, static_cast<DWORD>(size), &read, nullptr)) {
        // A writer that went away ends the input like the end of a file.
        const int code = LastCode();
        return code == ERROR_BROKEN_PIPE ? 0 : code;
    }
    got = read;
    return 0;
}

PictureFile OpenPicture(const std::string& destinationPath) {
    const std::wstring path = Wide(destinationPath);
    if (path.size() > LongestPath) {
        throw RenderError(Failure(destinationPath, "cannot create", ERROR_FILENAME_EXCED_RANGE));
    }
    // Asked what is there without any access, sharing everything: this
    // disturbs no other opener, and a read-only file or one in use answers.
    const HANDLE existing =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        return CreateBeside(Extended(path), destinationPath);  // a missing folder is its failure
    }
    const DWORD type = ::GetFileType(existing);
    BY_HANDLE_FILE_INFORMATION information;
    const bool folder = type == FILE_TYPE_DISK &&
                        ::GetFileInformationByHandle(existing, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::wstring final = type == FILE_TYPE_DISK ? FinalPath(existing) : std::wstring();
    ::CloseHandle(existing);
    if (folder) {
        throw RenderError(Failure(destinationPath, "cannot create", ERROR_ACCESS_DENIED));
    }
    if (type == FILE_TYPE_DISK) {
        return CreateBeside(final.empty() ? Extended(path) : final, destinationPath);
    }
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
        throw RenderError(destinationPath +
                          ": cannot create: not a file, a pipe or a character device");
    }
    // NUL, a console or a named pipe: written as it is, never replaced.
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw RenderError(Failure(destinationPath, "cannot create", LastCode()));
    }
    return PictureFile{Value(file), true, {}, {}};
}

PictureFile StandardOutputPicture() {
    return PictureFile{Value(::GetStdHandle(STD_OUTPUT_HANDLE)), false, {}, {}};
}

int WritePictureBytes(PictureHandle file, const char* data, std::size_t size) {
    std::size_t taken = 0;
    while (taken != size) {
        DWORD written = 0;
        if (!::WriteFile(Handle(file), data + taken, static_cast<DWORD>(size - taken), &written,
                         nullptr)) {
            return LastCode();
        }
        if (written == 0) {
            return ERROR_DISK_FULL;  // nothing taken and no reason given: no room left
        }
        taken += written;
    }
    return 0;
}

int ClosePicture(PictureHandle file) {
    return ::CloseHandle(Handle(file)) ? 0 : LastCode();
}

void NamePicture(PictureFile&, const std::string&) {}

void ReplaceWithPicture(const PictureFile& file, const std::string& destinationPath) {
    // Unlike POSIX rename, MoveFileEx replaces an existing file only when asked.
    if (!::MoveFileExW(Wide(file.temporaryPath).c_str(), Wide(file.replacedPath).c_str(),
                       MOVEFILE_REPLACE_EXISTING)) {
        throw RenderError(Failure(destinationPath, "cannot replace", LastCode()));
    }
}

void RemoveTemporary(const PictureFile& file) {
    if (!file.temporaryPath.empty()) {
        ::DeleteFileW(Wide(file.temporaryPath).c_str());
    }
}

}  // namespace padloom
