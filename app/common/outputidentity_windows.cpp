#include <windows.h>

#include <cstring>

#include "app/common/outputidentity.h"

namespace padloom {

bool SameFileAsStandardOutput(const std::string& path) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // A pipe or a console has no file identity that a path could name.
    if (output == nullptr || output == INVALID_HANDLE_VALUE ||
        ::GetFileType(output) != FILE_TYPE_DISK) {
        return false;
    }
    FILE_ID_INFO first;
    FILE_ID_INFO second;
    if (!::GetFileInformationByHandleEx(output, FileIdInfo, &first, sizeof first)) {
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
    // Wine gives an inherited standard handle no volume serial number (0).
    const bool sameVolume =
        first.VolumeSerialNumber == 0 || first.VolumeSerialNumber == second.VolumeSerialNumber;
    return known && sameVolume &&
           std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

}  // namespace padloom
