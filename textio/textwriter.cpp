#include "textio/textwriter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "textio/failures.h"
#include "textio/fileaccess.h"

namespace padloom {

TextWriter::~TextWriter() {
    if (open_ && file_.owned) {
        CloseFile(file_.handle);
    }
}

void TextWriter::Create(const std::string& path) {
    if (open_) {
        Close();
    }
    file_ = path.empty() ? OpenStandardOutput() : OpenForWriting(path);
    passOnAtOnce_ = file_.passOnAtOnce;
    count_ = 0;
    passedOn_ = 0;
    open_ = true;
    pieceBlock_ = passOnAtOnce_ ? 1 : BufferSize;
}

void TextWriter::RequireOpen() const {
    if (!open_) {
        throw EInOutError(InOutCode::NotOpen);
    }
}

void TextWriter::NoPieceRoom() {
    throw EInOutError(InOutCode::NotOpen);
}

int TextWriter::PassOn() {
    const std::size_t size = count_;
    count_ = 0;
    const int code = WriteBlock(file_, buffer_, size);
    passedOn_ += code == 0 ? size : 0;
    return code;
}

void TextWriter::PassOnPiece() {
    if (passOnAtOnce_) {
        if (const int code = PassOn(); code != 0) {
            throw EInOutError(code);
        }
        return;
    }
    const std::size_t beyond = count_ - BufferSize;
    count_ = 0;
    if (const int code = WriteBlock(file_, buffer_, BufferSize); code != 0) {
        throw EInOutError(code);
    }
    passedOn_ += BufferSize;
    // The piece's bytes beyond the block: at most PieceSlack of them, moved
    // as a fixed amount in a few loads and stores.
    assert(beyond <= PieceSlack);
    std::memcpy(buffer_, buffer_ + BufferSize, PieceSlack);
    count_ = beyond;
}

int TextWriter::Append(const char* data, std::size_t size) {
    // Most pieces are a few bytes that leave the buffer short of full.
    if (Fits(size)) {
        std::copy_n(data, size, buffer_ + count_);  // an empty text may have no data at all
        count_ += size;
        return 0;
    }
    while (size != 0) {
        const std::size_t take = std::min(size, BufferSize - count_);
        std::memcpy(buffer_ + count_, data, take);
        count_ += take;
        data += take;
        size -= take;
        if (count_ == BufferSize) {
            if (const int code = PassOn(); code != 0) {
                return code;
            }
        }
    }
    return 0;
}

void TextWriter::WriteText(std::string_view text) {
    RequireOpen();
    // The values of a line arrive as many small pieces: one that leaves the
    // buffer short of full goes in directly.
    if (!passOnAtOnce_ && Fits(text.size())) {
        std::copy_n(text.data(), text.size(), buffer_ + count_);
        count_ += text.size();
        return;
    }
    int code = Append(text.data(), text.size());
    if (code == 0 && passOnAtOnce_ && count_ != 0) {
        code = PassOn();
    }
    if (code != 0) {
        throw EInOutError(code);
    }
}

void TextWriter::WriteLine(std::string_view text) {
    RequireOpen();
    if (!passOnAtOnce_ && Fits(text.size() + LineEnd.size())) {
        std::copy_n(text.data(), text.size(), buffer_ + count_);
        count_ += text.size();
        std::copy_n(LineEnd.data(), LineEnd.size(), buffer_ + count_);
        count_ += LineEnd.size();
        return;
    }
    int code = Append(text.data(), text.size());
    if (code == 0) {
        code = Append(LineEnd.data(), LineEnd.size());
    }
    if (code == 0 && passOnAtOnce_ && count_ != 0) {
        code = PassOn();
    }
    if (code != 0) {
        throw EInOutError(code);
    }
}

void TextWriter::Close() {
    RequireOpen();
    // A rest that cannot be passed on is dropped and the file stays open, so
    // that a second Close closes it.
    if (count_ != 0) {
        if (const int code = PassOn(); code != 0) {
            throw EInOutError(code);
        }
    }
    open_ = false;
    if (file_.owned) {
        file_.owned = false;
        if (const int code = CloseFile(file_.handle); code != 0) {
            throw EInOutError(code);
        }
    }
}

}  // namespace padloom
