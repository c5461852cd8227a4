#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "textio/failures.h"

namespace padloom {

// The system's file calls that LineReader and TextWriter need, one
// implementation per platform. Opening functions either give an open file or
// raise EInOutError with nothing left open or created; the transfer and close
// functions give 0 or the failure's code, which their caller raises at the end
// of its operation.
//
// Sharing. Between the files of this layer, in one process or several: a file
// open for reading may be opened again for reading, never for writing; a file
// open for writing may not be opened again at all (32 either way). Other
// programs: on Windows the share mode lets them read a file being written if
// they themselves allow writers; on POSIX the locks (flock, regular files only)
// are advisory and bind only programs that take them too.

// The system's own words for the failure behind an EInOutError code, without
// a full stop: "No space left on device" for 112 after a full disk on Linux.
// Empty when the system gave no reason: for the file objects' own codes
// (103 to 105), and on POSIX for a code that is not the one this thread's
// last failed system call was given (the reason is kept for that one only).
std::string SystemReason(int code);

// A descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;

// The process's standard streams. The window program has none: there an empty
// source path gives a handle whose first read fails with 6 and an empty
// destination path fails at Create with 105. The command-line tool has them.
// Set once at start-up; false until then.
void SetStandardStreamsAvailable(bool available);
bool StandardStreamsAvailable();

// A file opened for writing, and whether it is a character device (then every
// write operation passes its output on at once). owned is false for standard
// output, which is never closed. kept is the length the file had when this
// program took it (0 for a file created or emptied, the existing length for a
// standard output opened on a file): a failed block is never cut back below it.
struct WritableFile {
    FileHandle handle = 0;
    bool passOnAtOnce = false;
    bool owned = false;
    std::int64_t kept = 0;
};

// Opens an existing file for reading: 2 missing file, 3 missing folder,
// 4 too many open files, 5 a folder or no right, 32 open for writing
// elsewhere, 123 an invalid name, otherwise the system's code.
FileHandle OpenForReading(const std::string& path);

// Standard input, taken without any test (not to be closed).
FileHandle StandardInput();

// Creates the file or empties the existing one: a conflicting open (32) or a
// read-only file (5) leaves it as it was. A file that is neither a disk file,
// a pipe nor a character device is refused with 105.
WritableFile OpenForWriting(const std::string& path);

// Standard output if it is a disk file, a pipe or a character device;
// otherwise 105. On Windows a refused standard output handle is also closed:
// nothing may write to standard output after that failure.
WritableFile OpenStandardOutput();

// Reads up to size bytes into data; got is 0 at the end of the input (a
// broken pipe included). Gives 0 or the failure's code.
int ReadBlock(FileHandle file, char* data, std::size_t size, std::size_t& got);

// Writes all size bytes; gives 0 or the failure's code (112 for a full disk).
// A write that fails after the system took part of the block takes back what
// it appended to a regular file: only when the block ended the file, and
// never below file.kept, so no byte this program did not append is lost.
int WriteBlock(const WritableFile& file, const char* data, std::size_t size);

// Closes the file and gives 0, or the code of the failure the system reported
// (the file is released all the same).
int CloseFile(FileHandle file);

}  // namespace padloom
