#pragma once
// What the command-line programs ask of the file system beyond the core's
// file objects. One file per platform (filesystem_posix.cpp,
// filesystem_windows.cpp).
#include <string>

namespace padloom {

// Whether two paths name one existing file, however they are spelt: the same
// file on the same volume (device and inode on POSIX, volume serial number
// and file index on Windows). False when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// That identity as a text, equal for two paths exactly when SameFile is true
// of them; empty when the file is missing. A batch compares many paths by it
// without comparing each pair.
std::string FileIdentity(const std::string& path);

// Whether path names the file the process reads as standard input, compared
// as SameFile does, so that it is refused as a destination before it is
// emptied or replaced. A character device (a terminal, /dev/null) never is:
// writing it takes nothing from what is read. False when path is missing.
bool IsStandardInput(const std::string& path);

// The same for standard output, so that a source is refused when the output
// would be written into it (`>> board.txt`, `1<>board.txt`).
bool IsStandardOutput(const std::string& path);

// Whether standard input and standard output are one regular file
// (`- - <f 1<>f`).
bool StandardStreamsAreOneFile();

// A write beyond the process's file size limit fails with a code the program
// reports rather than ending it by a signal (SIGXFSZ on POSIX). Called at
// start.
void ReportFileSizeLimitAsFailure();

}  // namespace padloom
