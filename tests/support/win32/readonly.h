#pragma once

#include <windows.h>

#include <string>

namespace padloom::testing {

// Whether the file, marked read-only, can still be opened for writing: Wine
// maps the attribute onto the Unix mode, which does not bind root. Where it
// does not bind, the cases that rest on it cannot be shown.
inline bool WritableDespiteReadOnly(const std::string& path) {
    const HANDLE probe = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(probe);
    return true;
}

}  // namespace padloom::testing
