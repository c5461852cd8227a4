// The file layer on Windows: the system's own share modes, and every code
// straight from GetLastError.
#include "textio/fileaccess.h"

#include <windows.h>

#include <algorithm>

#include "textio/failures.h"

namespace padloom {

namespace {

HANDLE Handle(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

FileHandle Value(HANDLE handle) {
    return reinterpret_cast<FileHandle>(handle);
}

int LastCode() {
    return static_cast<int>(::GetLastError());
}

// The system sees a path only up to a NUL, which no file name may hold.
void RequireValidName(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw EInOutError(InOutCode::InvalidName);
    }
}

// A failed block write leaves nothing of its block. WriteFile on a full disk
// takes none of it, but should a write take part before failing, a disk file
// gives back what this write appended by being cut to its length before the
// block: only when the block ended the file, and never below the length the
// file had when this program took it. A pipe or a device cannot, and keeps
// what it took. The failure's code is kept.
void TakeBack(HANDLE file, std::size_t taken, std::int64_t kept) {
    LARGE_INTEGER end;
    LARGE_INTEGER length;
    LARGE_INTEGER none;
    none.QuadPart = 0;
    if (taken == 0 || ::GetFileType(file) != FILE_TYPE_DISK ||
        !::SetFilePointerEx(file, none, &end, FILE_CURRENT) || !::GetFileSizeEx(file, &length) ||
        end.QuadPart != length.QuadPart) {
        return;
    }
    LARGE_INTEGER before;
    before.QuadPart = std::max<LONGLONG>(end.QuadPart - static_cast<LONGLONG>(taken), kept);
    if (before.QuadPart < end.QuadPart && ::SetFilePointerEx(file, before, nullptr, FILE_BEGIN)) {
        ::SetEndOfFile(file);
    }
}

}  // namespace

int CloseFile(FileHandle file) {
    return ::CloseHandle(Handle(file)) ? 0 : LastCode();
}

FileHandle OpenForReading(const std::string& path) {
    RequireValidName(path);
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw EInOutError(LastCode());
    }
    return Value(file);
}

std::string SystemReason(int code) {
    if (code >= InOutCode::NotOpen && code <= InOutCode::NoUsableOutput) {
        return {};  // the file objects' own codes, whatever the system calls them
    }
    char text[512];
    DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.')) {
        --length;
    }
    return std::string(text, length);
}

FileHandle StandardInput() {
    // A program without standard streams has no standard input handle: every
    // read then fails with the system's invalid-handle code.
    return StandardStreamsAvailable() ? Value(::GetStdHandle(STD_INPUT_HANDLE)) : 0;
}

namespace {

// What the system says the file is: a disk file or a pipe is written through
// the buffer, a character device at once, anything else not at all (105).
bool Classify(HANDLE file, WritableFile& writable) {
    switch (::GetFileType(file)) {
        case FILE_TYPE_DISK:
        case FILE_TYPE_PIPE:
            return true;
        case FILE_TYPE_CHAR:
            writable.passOnAtOnce = true;
            return true;
        default:
            return false;
    }
}

}  // namespace

WritableFile OpenForWriting(const std::string& path) {
    RequireValidName(path);
    // FILE_SHARE_READ: a program that allows writers may read along; our own
    // readers refuse writers and so fail with 32 while this is open.
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw EInOutError(LastCode());
    }
    WritableFile writable{Value(file), false, true};
    if (!Classify(file, writable)) {
        ::CloseHandle(file);
        throw EInOutError(InOutCode::NoUsableOutput);
    }
    return writable;
}

WritableFile OpenStandardOutput() {
    // In the window program there is no handle (null), whose type is unknown.
    const HANDLE output = StandardStreamsAvailable() ? ::GetStdHandle(STD_OUTPUT_HANDLE) : nullptr;
    WritableFile writable{Value(output), false, false};
    if (!Classify(output, writable)) {
        // A standard output of any other kind is closed as it is refused, on
        // purpose. The process's standard output handle is then gone, and its
        // value may come back for the next handle opened, so after this
        // failure nothing may write to standard output: padloom-convert sends
        // every message to standard error when its destination is "-".
        if (output != nullptr && output != INVALID_HANDLE_VALUE) {
            ::CloseHandle(output);
        }
        throw EInOutError(InOutCode::NoUsableOutput);
    }
    // A file the caller opened without emptying it: what it held is not ours.
    LARGE_INTEGER length;
    if (::GetFileType(output) == FILE_TYPE_DISK && ::GetFileSizeEx(output, &length)) {
        writable.kept = length.QuadPart;
    }
    return writable;
}

int ReadBlock(FileHandle file, char* data, std::size_t size, std::size_t& got) {
    DWORD read = 0;
    got = 0;
    if (!::ReadFile(Handle(file), data, static_cast<DWORD>(size), &read, nullptr)) {
        // A writer that went away ends the input like the end of a file.
        const int code = LastCode();
        return code == InOutCode::BrokenPipe ? 0 : code;
    }
    got = read;
    return 0;
}

int WriteBlock(const WritableFile& writable, const char* data, std::size_t size) {
    const FileHandle file = writable.handle;
    std::size_t taken = 0;
    while (taken != size) {
        DWORD written = 0;
        if (!::WriteFile(Handle(file), data + taken, static_cast<DWORD>(size - taken), &written,
                         nullptr)) {
            const int code = LastCode();
            TakeBack(Handle(file), taken, writable.kept);
            return code;
        }
        if (written == 0) {
            TakeBack(Handle(file), taken, writable.kept);
            return InOutCode::DiskFull;  // nothing taken and no reason given: no room left
        }
        taken += written;
    }
    return 0;
}

}  // namespace padloom
