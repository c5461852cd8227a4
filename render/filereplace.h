#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace padloom {

// The system steps of reading a board and writing its picture, one
// implementation per platform. Paths are UTF-8. A transfer gives its failure
// back as a value, the system's own code (errno on POSIX, GetLastError's on
// Windows; 0 for none), which SystemWords turns into the system's words; the
// steps that open or replace raise RenderError with a message naming the path
// they were given.

// A descriptor on POSIX, a HANDLE on Windows.
using PictureHandle = std::intptr_t;

// The system's own words for a failure's code, without a full stop:
// "No space left on device", "File too large".
std::string SystemWords(int code);

// Opens the board for reading: "PATH: cannot open: REASON" when it cannot be
// opened or is a folder.
PictureHandle OpenBoard(const std::string& path);
// Standard input, never closed.
PictureHandle StandardInputBoard();
// Reads up to size bytes; got is 0 at the end (a writer gone away included).
// Gives 0 or the failure's code.
int ReadBoardBytes(PictureHandle file, char* data, std::size_t size, std::size_t& got);

// Where the picture goes. A regular file, new or existing, is replaced only
// once the picture is complete: the picture is written into a new file beside
// it (temporaryPath) and renamed onto it (replacedPath, the file a symbolic
// link leads to, so that the link stays). A FIFO or a character device (a
// terminal, /dev/null, NUL) cannot be replaced and is written directly, as is
// standard output; temporaryPath is then empty.
struct PictureFile {
    PictureHandle handle = 0;
    bool owned = true;  // false for standard output, which is never closed
    std::string temporaryPath;
    std::string replacedPath;
    // The new file has no name yet (Linux's O_TMPFILE), so that nothing is
    // left when the program is stopped; NamePicture gives it temporaryPath.
    bool unnamed = false;
};

// Opens the destination as what it is (see PictureFile). A folder or a file of
// any other kind is refused: "PATH: cannot create: REASON".
PictureFile OpenPicture(const std::string& destinationPath);
// Standard output, written directly.
PictureFile StandardOutputPicture();

// Writes all size bytes; gives 0 or the failure's code.
int WritePictureBytes(PictureHandle file, const char* data, std::size_t size);

// Closes the file; gives 0 or the failure's code (the file is released all
// the same).
int ClosePicture(PictureHandle file);

// Gives a complete picture that has no name yet its temporaryPath, before it
// is closed: "PATH: cannot replace: REASON". Nothing for any other file.
void NamePicture(PictureFile& file, const std::string& destinationPath);

// Renames the complete temporary file onto the file it replaces:
// "PATH: cannot replace: REASON", destinationPath being PATH.
void ReplaceWithPicture(const PictureFile& file, const std::string& destinationPath);

// Removes the temporary file of a picture that was not completed.
void RemoveTemporary(const PictureFile& file);

}  // namespace padloom
