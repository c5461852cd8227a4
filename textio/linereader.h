#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textio/fileaccess.h"

namespace padloom {

// Reads an existing text file line by line, through a 128-byte buffer.
// Line ends are LF or CR LF; a CR not followed by LF is dropped wherever it
// stands; Ctrl-Z (26) ends the text; every other byte passes unchanged.
// Every operation raises EInOutError when one of its steps failed.
class LineReader {
public:
    static constexpr std::size_t BufferSize = 128;

    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    // Releases the file if the owner never closed it; raises nothing.
    ~LineReader();

    // Opens the file for reading, sharing it with readers only; standard input
    // for an empty path (see SetStandardStreamsAvailable).
    void Open(const std::string& path);
    // True when the next byte is a Ctrl-Z or no byte is left. Consumes nothing.
    bool AtEnd();
    // The text up to the next line end, without it; an empty line at the end.
    std::string ReadLine();
    // The same, into a buffer the caller reuses (its capacity is kept).
    void ReadLine(std::string& line);
    // Closes the file; the unread rest is ignored.
    void Close();

private:
    // Fills the buffer with the next block; false when nothing more could be read.
    bool Refill();
    void RequireOpen() const;

    FileHandle file_ = 0;
    bool open_ = false;
    bool ownsFile_ = false;  // false for standard input
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    char buffer_[BufferSize];
};

}  // namespace padloom
