#pragma once

#include <string>

namespace padloom {

// Opening files under the sharing rules of LineReader and TextWriter, and the
// codes their failures carry. Every Open... function either gives an open
// descriptor or raises EInOutError with nothing left open or created.
//
// Sharing: a regular file opened for reading holds a shared advisory lock
// (flock), one opened for writing an exclusive one. flock belongs to the open
// file description, so two objects of one process conflict just as two
// processes do: readers share with readers, a writer excludes everybody.

// A file opened for writing, and whether it is a character device (then every
// write operation passes its output on at once).
struct WritableFile {
    int descriptor = -1;
    bool passOnAtOnce = false;
};

// Opens an existing file for reading: 2 missing file, 3 missing folder,
// 4 too many open files, 5 a folder or no right, 32 open for writing
// elsewhere, 123 an invalid name, otherwise the errno.
int OpenForReading(const std::string& path);

// Creates the file or opens the existing one and empties it, once it holds the
// exclusive lock: a conflicting open (32) or a read-only file (5, no write bit
// in its mode, so also for root) leaves the file as it was. A file that is no
// regular file, pipe or character device is refused with 105.
WritableFile OpenForWriting(const std::string& path);

// Standard output if it is a regular file, a pipe or a character device;
// otherwise 105. The descriptor stays the process's: never close it.
WritableFile OpenStandardOutput();

// The code of a failed open of path with the given errno.
int OpenFailureCode(int error, const std::string& path);
// The code of a failed read or write: a full disk is 112, otherwise the errno.
int TransferFailureCode(int error);

// Closes a descriptor and gives 0, or the code of the failure the system
// reported (the descriptor is released all the same).
int CloseFile(int descriptor);

}  // namespace padloom
