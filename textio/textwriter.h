#pragma once

#include <cstddef>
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

    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    // Releases the file if the owner never closed it; raises nothing.
    ~TextWriter();

    // Creates or empties the file and opens it for writing, excluding every
    // other reader and writer; standard output for an empty path.
    void Create(const std::string& path);
    // Appends the bytes of the text.
    void WriteText(std::string_view text);
    // Appends the bytes of the text, then CR LF.
    void WriteLine(std::string_view text = {});
    // For a writer that formats a piece in place: where a piece of `size`
    // bytes can go straight into the buffer, as WriteText would put it there,
    // or null when it must go through WriteText. PieceWritten then counts the
    // bytes that were put there.
    char* PieceRoom(std::size_t size) {
        return open_ && !passOnAtOnce_ && size < BufferSize - count_ ? buffer_ + count_ : nullptr;
    }
    void PieceWritten(std::size_t size) { count_ += size; }
    // Passes on the buffered rest, then closes the file.
    void Close();

private:
    void RequireOpen() const;
    // Appends to the buffer, passing on each full one; stops at the first
    // failure and gives its code (0 when none).
    int Append(const char* data, std::size_t size);
    // Writes the buffered bytes and empties the buffer, whether or not they
    // could be written; gives the failure's code or 0.
    int PassOn();

    WritableFile file_;
    bool open_ = false;
    bool passOnAtOnce_ = false;
    std::size_t count_ = 0;
    char buffer_[BufferSize];
};

}  // namespace padloom
