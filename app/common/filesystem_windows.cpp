#include <windows.h>

#include "app/common/filesystem.h"

namespace padloom {

namespace {

// The volume and index of the file at path; false when it cannot be opened.
// Opening for no access at all, sharing everything, disturbs no other opener.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
    const HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = ::GetFileInformationByHandle(file, &identity) != 0;
    ::CloseHandle(file);
    return known;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return IdentityOf(a, first) && IdentityOf(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

bool IsStandardInput(const std::string& path) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    // A pipe or a console has no file index; only a disk file can be emptied.
    return input != nullptr && input != INVALID_HANDLE_VALUE &&
           ::GetFileType(input) == FILE_TYPE_DISK && ::GetFileInformationByHandle(input, &first) &&
           IdentityOf(path, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// Windows has no file size limit of a process.
void ReportFileSizeLimitAsFailure() {}

}  // namespace padloom
