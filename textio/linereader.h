#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/arithmetic/extendedparts.h"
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
    bool AtEnd() {
        RequireOpen();
        if (position_ == count_) {
            return AtEndOfBlock();
        }
        return buffer_[position_] == 26;  // Ctrl-Z
    }
    // The text up to the next line end, without it; an empty line at the end.
    std::string ReadLine();
    // The same, into a buffer the caller reuses (its capacity is kept).
    void ReadLine(std::string& line);
    // The same line as a view, valid until the next call of any operation: of
    // the reader's own buffer where the line lies in one block, else of
    // `spill`, which then holds it (its capacity is kept).
    std::string_view NextLine(std::string& spill) {
        RequireOpen();
        // The common line: all in the block, ended by LF or CR LF.
        const std::size_t stop = NextStop();
        if (stop != count_) {
            const char* const run = buffer_ + position_;
            const std::size_t size = stop - position_;
            if (buffer_[stop] == '\n') {
                PassStop();
                position_ = stop + 1;
                return std::string_view(run, size);
            }
            if (buffer_[stop] == '\r' && stop + 1 != count_ && buffer_[stop + 1] == '\n') {
                PassStop();
                PassStop();
                position_ = stop + 2;
                return std::string_view(run, size);
            }
        }
        return NextLineInPieces(spill);
    }
    // Closes the file; the unread rest is ignored.
    void Close();
    // The bytes taken from the file since Open, for a progress display.
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    // Fills the buffer with the next block and finds its stops; false when
    // nothing more could be read.
    bool Refill();
    void RequireOpen() const {
        if (!open_) {
            NotOpen();
        }
    }
    [[noreturn]] static void NotOpen();
    // AtEnd once the block is used up: reads the next one.
    bool AtEndOfBlock();
    // NextLine for every other line: one that a block ends inside, one with a
    // lone CR, one at Ctrl-Z or at the end.
    std::string_view NextLineInPieces(std::string& spill);
    // The place of the first stop not yet passed, or count_ when none is left.
    std::size_t NextStop() const {
        if (const auto low = static_cast<std::uint64_t>(stops_); low != 0) {
            return static_cast<std::size_t>(std::countr_zero(low));
        }
        if (const auto high = static_cast<std::uint64_t>(stops_ >> 64); high != 0) {
            return 64 + static_cast<std::size_t>(std::countr_zero(high));
        }
        return count_;
    }
    // Passes the stop NextStop gave.
    void PassStop() { stops_ &= stops_ - 1; }

    FileHandle file_ = 0;
    bool open_ = false;
    bool ownsFile_ = false;  // false for standard input
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    std::uint64_t bytesRead_ = 0;
    // Every LF, CR and Ctrl-Z of the block from position_ on, a bit each, found
    // once per block.
    static_assert(BufferSize == 128, "one bit of stops_ for each byte of the buffer");
    Wide stops_ = 0;
    // Zeroed at first, so that the stop search may look at all of it.
    char buffer_[BufferSize] = {};
};

}  // namespace padloom
