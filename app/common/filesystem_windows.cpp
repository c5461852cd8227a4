#include <windows.h>

#include <cstring>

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
    // A pipe or a console has no file identity; only a disk file can be emptied.
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        ::GetFileType(input) != FILE_TYPE_DISK) {
        return false;
    }
    FILE_ID_INFO first;
    FILE_ID_INFO second;
    if (!::GetFileInformationByHandleEx(input, FileIdInfo, &first, sizeof first)) {
        return false;
    }
    const HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = ::GetFileInformationByHandleEx(file, FileIdInfo, &second, sizeof second);
    ::CloseHandle(file);
    // Wine gives a standard handle it inherited from a Unix shell no volume
    // serial number (0), nor any answer to GetFileInformationByHandle: there
    // the file's identifier alone decides.
    const bool sameVolume =
        first.VolumeSerialNumber == 0 || first.VolumeSerialNumber == second.VolumeSerialNumber;
    return known && sameVolume &&
           std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

// Windows has no file size limit of a process.
void ReportFileSizeLimitAsFailure() {}

}  // namespace padloom
