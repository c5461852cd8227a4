#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/fileaccess.h"
#include "textio/stopsearch.h"

namespace padloom {

// Reads an existing text file line by line, in reads of 128-byte blocks.
// Line ends are LF or CR LF; a CR not followed by LF is dropped wherever it
// stands; Ctrl-Z (26) ends the text; every other byte passes unchanged.
// Every operation raises EInOutError when one of its steps failed.
//
// Once a block is needed, the blocks after it are read too, up to
// ReadAheadBlocks of them, so that few lines straddle two reads. The reading
// ahead stops early at a short block (a pipe gives what it holds), at a block
// with a Ctrl-Z (nothing after one is ever read) and at a failure, which is
// kept and raised only where the bytes it left out are needed: every
// operation gives and raises exactly what reading one block at a time would.
class LineReader {
public:
    static constexpr std::size_t BlockSize = 128;
    static constexpr std::size_t ReadAheadBlocks = 32;

    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    // Releases the file if the owner never closed it; raises nothing.
    ~LineReader();

    // Opens the file for reading, sharing it with readers only; standard input
    // for an empty path (see SetStandardStreamsAvailable).
    void Open(const std::string& path);
    // True when the next byte is a Ctrl-Z or no byte is left. Consumes nothing.
    // A closed reader holds no bytes: only the ways that read check it is open.
    bool AtEnd() {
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
    // the reader's own buffer where the line lies in the bytes read, else of
    // `spill`, which then holds it (its capacity is kept).
    std::string_view NextLine(std::string& spill) {
        // The common line: all in the bytes read, ended by LF or CR LF.
        const std::size_t stop = NextStop();
        if (stop != count_) {
            if (const std::size_t end = LineEndAt(stop); end != 0) {
                const char* const run = buffer_ + position_;
                const std::size_t size = stop - position_;
                PassLineEnd(stop, end);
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
    // Drops the bytes read and their stops: the state of a reader that holds
    // none, closed or about to read.
    void ForgetBytes();
    // Fills the buffer with the next blocks; false when nothing more could be
    // read. Raises the failure of the first block at once, keeps that of a
    // later one for the next Refill.
    bool Refill();
    // Finds the stops of the block just read, then reads the blocks after it
    // while they come full, hold no Ctrl-Z and fit, and finds theirs.
    void ReadAhead();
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
    std::size_t NextStop() {
        while (stops_ == 0) {
            if (window_ + 1 >= windows_) {
                return count_;
            }
            ++window_;
            stops_ = masks_[window_];
            // The LF of a CR LF may be the window's first byte, passed already.
            if (const std::size_t base = window_ * StopMaskBytes; position_ > base) {
                stops_ &= ~std::uint64_t{0} << (position_ - base);
            }
        }
        return window_ * StopMaskBytes + static_cast<std::size_t>(std::countr_zero(stops_));
    }
    // Passes the stop NextStop gave (none when it lies in the next window,
    // which starts after it).
    void PassStop() { stops_ &= stops_ - 1; }
    // The size of the line end at the stop: 1 for an LF, 2 for a CR LF whose
    // LF is among the bytes read, else 0 (a Ctrl-Z, or a CR that is dropped:
    // a lone one, or one that ends the bytes read, whose LF, if one comes,
    // then ends the line by itself).
    std::size_t LineEndAt(std::size_t stop) const {
        if (buffer_[stop] == LF) {
            return 1;
        }
        return buffer_[stop] == CR && stop + 1 != count_ && buffer_[stop + 1] == LF ? 2 : 0;
    }
    // Passes the line end of that size at the stop.
    void PassLineEnd(std::size_t stop, std::size_t size) {
        PassStop();
        if (size == 2) {
            PassStop();
        }
        position_ = stop + size;
    }
    // Finds the stops of the block just read at `at`, count bytes of it, and
    // tells whether it holds a Ctrl-Z.
    bool FindStops(std::size_t at, std::size_t count);

    FileHandle file_ = 0;
    bool open_ = false;
    bool ownsFile_ = false;  // false for standard input
    std::size_t position_ = 0;
    std::size_t count_ = 0;
    std::uint64_t bytesRead_ = 0;
    int keptFailure_ = 0;  // the code of a block read ahead that failed
    // Every LF, CR and Ctrl-Z of the bytes read, a bit each, in windows of
    // StopMaskBytes found as each block is read; stops_ holds those of the
    // window in use not yet passed.
    static constexpr std::size_t Windows = ReadAheadBlocks * BlockSize / StopMaskBytes;
    std::uint64_t masks_[Windows] = {};
    std::size_t window_ = 0;
    std::size_t windows_ = 0;
    std::uint64_t stops_ = 0;
    // Zeroed at first: the stop search looks at whole blocks, past the end of
    // a short one.
    char buffer_[ReadAheadBlocks * BlockSize] = {};
};

}  // namespace padloom
