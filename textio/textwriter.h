#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/fileaccess.h"

namespace padloom {

// Creates a text file (emptying an existing one) and appends to it through a
// 128-byte buffer. Lines end with CR LF. On a character device every write
// operation passes its output on at once. Every operation raises EInOutError
// when one of its steps failed.
class TextWriter {
public:
    static constexpr std::size_t BufferSize = 128;
    // Written after the text of every line.
    static constexpr std::string_view LineEnd = "\r\n";

    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    // Releases the file if the owner never closed it; raises nothing.
    ~TextWriter();

    // Creates or empties the file and opens it for writing; standard output for
    // an empty path. While it is open, no LineReader or other TextWriter can open
    // the file (the sharing rules of fileaccess.h).
    void Create(const std::string& path);
    // Appends the bytes of the text.
    void WriteText(std::string_view text);
    // Appends the bytes of the text, then CR LF.
    void WriteLine(std::string_view text = {});
    // For a writer that formats a piece in place: where a piece of at most
    // `size` bytes (PieceSlack at most) goes straight into the buffer; raises
    // EInOutError when the file is not open. PieceWritten then hands back the
    // count of bytes put there, which the room must hold, and passes on what
    // WriteText of those bytes would: the block once it is full, the bytes
    // beyond it beginning the next block and dropped if passing it on fails;
    // on a file that passes its output on at once, the piece.
    static constexpr std::size_t PieceSlack = 64;
    char* PieceRoom([[maybe_unused]] std::size_t size) {
        // The room is always there: the buffer holds less than a block, with
        // PieceSlack bytes more above it.
        assert(size <= PieceSlack && count_ < BufferSize);
        if (!open_) {
            NoPieceRoom();
        }
#ifndef NDEBUG
        pieceRoom_ = size;  // for PieceWritten's check only
#endif
        return buffer_ + count_;
    }
    void PieceWritten(std::size_t size) {
#ifndef NDEBUG
        assert(size <= pieceRoom_ && "more bytes handed back than room given");
        pieceRoom_ = 0;
#endif
        count_ += size;
        if (count_ >= pieceBlock_) {
            PassOnPiece();
        }
    }
    // Passes on the buffered rest, then closes the file.
    void Close();
    // The bytes the file has been given since Create: whole blocks passed on,
    // not those still buffered or of a block whose passing on failed.
    std::uint64_t BytesPassedOn() const {
        return passedOn_;
    }

private:
    // Whether `size` more bytes go into the buffer and still leave it short
    // of full: a full buffer is passed on at once, which only Append does.
    bool Fits(std::size_t size) const {
        return size < BufferSize - count_;
    }
    void RequireOpen() const;
    [[noreturn]] static void NoPieceRoom();
    // Appends to the buffer, passing on each full one; stops at the first
    // failure and gives its code (0 when none).
    int Append(const char* data, std::size_t size);
    // Writes the buffered bytes and empties the buffer, whether or not they
    // could be written; gives the failure's code or 0.
    int PassOn();
    // Passes on the full block of a piece that reached or crossed its end and
    // moves the bytes beyond it to the front, or on a file that passes its
    // output on at once the piece; raises EInOutError on a failure.
    void PassOnPiece();

    WritableFile file_;
    bool open_ = false;
    bool passOnAtOnce_ = false;
    std::size_t count_ = 0;
    [[maybe_unused]] std::size_t pieceRoom_ = 0;  // the room given by the last PieceRoom
    // How many buffered bytes make a block that PieceWritten passes on:
    // BufferSize, or on a file that passes its output on at once a single
    // byte, so that every piece goes on. It says no more than passOnAtOnce_
    // does, but lets PieceWritten make one comparison where it would make two:
    // the second cost a line about 18 instructions (bench/instructions).
    std::size_t pieceBlock_ = BufferSize;
    std::uint64_t passedOn_ = 0;
    char buffer_[BufferSize + PieceSlack];
};

}  // namespace padloom
