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

std::string FileIdentity(const std::string& path) {
    BY_HANDLE_FILE_INFORMATION identity;
    if (!IdentityOf(path, identity)) {
        return {};
    }
    return std::to_string(identity.dwVolumeSerialNumber) + ":" +
           std::to_string(identity.nFileIndexHigh) + ":" + std::to_string(identity.nFileIndexLow);
}

namespace {

// The identity of a standard handle that is a disk file; false for a pipe or
// a console, which have none and cannot be emptied.
bool StreamIdentity(DWORD stream, FILE_ID_INFO& identity) {
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandleEx(handle, FileIdInfo, &identity, sizeof identity);
}

// Wine gives a standard handle it inherited from a Unix shell no volume
// serial number (0), nor any answer to GetFileInformationByHandle: there the
// file's identifier alone decides.
bool SameIdentity(const FILE_ID_INFO& stream, const FILE_ID_INFO& file) {
    const bool sameVolume =
        stream.VolumeSerialNumber == 0 || stream.VolumeSerialNumber == file.VolumeSerialNumber;
    return sameVolume && std::memcmp(&stream.FileId, &file.FileId, sizeof stream.FileId) == 0;
}

bool IsFileOf(DWORD stream, const std::string& path) {
    FILE_ID_INFO first;
    FILE_ID_INFO second;
    if (!StreamIdentity(stream, first)) {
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
    return known && SameIdentity(first, second);
}

}  // namespace

bool IsStandardInput(const std::string& path) {
    return IsFileOf(STD_INPUT_HANDLE, path);
}

bool IsStandardOutput(const std::string& path) {
    return IsFileOf(STD_OUTPUT_HANDLE, path);
}

bool StandardStreamsAreOneFile() {
    FILE_ID_INFO input;
    FILE_ID_INFO output;
    return StreamIdentity(STD_INPUT_HANDLE, input) && StreamIdentity(STD_OUTPUT_HANDLE, output) &&
           SameIdentity(input, output);
}

// Windows has no file size limit of a process.
void ReportFileSizeLimitAsFailure() {}

}  // namespace padloom
