#include "app/win32/applicationtitle.h"

#include <windows.h>

std::string ApplicationTitleFrom(const std::string& programPath) {
    const std::string::size_type folderEnd = programPath.find_last_of("\\/:");
    std::string name =
        folderEnd == std::string::npos ? programPath : programPath.substr(folderEnd + 1);
    const std::string::size_type dot = name.find('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    // The first character stays as it is; under the UTF-8 code page its
    // continuation bytes belong to it.
    std::string::size_type rest = 1;
    if (GetACP() == CP_UTF8) {
        while (rest < name.size() && (static_cast<unsigned char>(name[rest]) & 0xC0) == 0x80) {
            ++rest;
        }
    }
    if (name.size() > rest) {
        // The code page's own case rules, as for every 8-bit path.
        CharLowerBuffA(name.data() + rest, static_cast<DWORD>(name.size() - rest));
    }
    return name;
}

const std::string& ApplicationTitle() {
    static const std::string title = [] {
        char path[MAX_PATH + 1] = {};
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        return ApplicationTitleFrom(std::string(path, length));
    }();
    return title;
}
