#include "textio/textwriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "textio/failures.h"
#include "textio/fileopen.h"
#include "textio/linereader.h"

namespace padloom {

TextWriter::~TextWriter() {
    if (open_ && ownsDescriptor_) {
        CloseFile(descriptor_);
    }
}

void TextWriter::Create(const std::string& path) {
    if (open_) {
        Close();
    }
    WritableFile file;
    if (path.empty()) {
        if (!StandardStreamsAvailable()) {
            throw EInOutError(105);
        }
        file = OpenStandardOutput();
        ownsDescriptor_ = false;
    } else {
        file = OpenForWriting(path);
        ownsDescriptor_ = true;
    }
    descriptor_ = file.descriptor;
    passOnAtOnce_ = file.passOnAtOnce;
    count_ = 0;
    open_ = true;
}

void TextWriter::RequireOpen() const {
    if (!open_) {
        throw EInOutError(103);
    }
}

int TextWriter::PassOn() {
    const char* data = buffer_;
    std::size_t left = count_;
    count_ = 0;
    while (left != 0) {
        const ssize_t written = ::write(descriptor_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return TransferFailureCode(errno);
        }
        if (written == 0) {
            return 112;  // nothing taken and no reason given: no room left
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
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
    if (ownsDescriptor_) {
        ownsDescriptor_ = false;
        const int code = CloseFile(descriptor_);
        descriptor_ = -1;
        if (code != 0) {
            throw EInOutError(code);
        }
    }
    descriptor_ = -1;
}

}  // namespace padloom
