#include "textio/linereader.h"

#include <bit>
#include <cstring>

#include "textio/failures.h"
#include "textio/fileaccess.h"
#include "textio/stopsearch.h"

namespace padloom {

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = 26;

}  // namespace

LineReader::~LineReader() {
    if (open_ && ownsFile_) {
        CloseFile(file_);
    }
}

void LineReader::Open(const std::string& path) {
    if (open_) {
        Close();
    }
    if (path.empty()) {
        file_ = StandardInput();
        ownsFile_ = false;
    } else {
        file_ = OpenForReading(path);
        ownsFile_ = true;
    }
    open_ = true;
    position_ = 0;
    count_ = 0;
    for (std::uint64_t& word : stops_) {
        word = 0;
    }
    bytesRead_ = 0;
}

void LineReader::NotOpen() {
    throw EInOutError(InOutCode::NotOpenForReading);
}

bool LineReader::Refill() {
    position_ = 0;
    count_ = 0;
    for (std::uint64_t& word : stops_) {
        word = 0;
    }
    if (const int code = ReadBlock(file_, buffer_, BufferSize, count_); code != 0) {
        throw EInOutError(code);
    }
    bytesRead_ += count_;
    static_assert(StopMaskBytes == 64 && BufferSize % StopMaskBytes == 0);
    for (std::size_t i = 0; i < MaskWords; ++i) {
        const std::size_t first = i * StopMaskBytes;
        if (first >= count_) {
            break;
        }
        std::uint64_t mask = StopMask(buffer_ + first);
        if (count_ - first < StopMaskBytes) {
            mask &= (std::uint64_t{1} << (count_ - first)) - 1;  // the bytes read only
        }
        stops_[i] = mask;
    }
    return count_ != 0;
}

std::size_t LineReader::NextStop() const {
    for (std::size_t i = 0; i < MaskWords; ++i) {
        if (stops_[i] != 0) {
            return i * StopMaskBytes + static_cast<std::size_t>(std::countr_zero(stops_[i]));
        }
    }
    return count_;
}

void LineReader::PassStop() {
    for (std::uint64_t& word : stops_) {
        if (word != 0) {
            word &= word - 1;
            return;
        }
    }
}

bool LineReader::AtEndOfBlock() {
    return !Refill() || buffer_[position_] == CtrlZ;
}

std::string LineReader::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void LineReader::ReadLine(std::string& line) {
    const std::string_view text = NextLine(line);
    if (text.data() != line.data()) {
        line.assign(text.data(), text.size());
    }
}

std::string_view LineReader::NextLine(std::string& spill) {
    RequireOpen();
    // The line stays in the buffer until a block ends inside it or a lone CR
    // is dropped from it; from then on it is gathered in spill.
    bool spilled = false;
    const auto gather = [&](const char* run, std::size_t size) {
        if (spilled) {
            spill.append(run, size);
        } else {
            spill.assign(run, size);
            spilled = true;
        }
    };
    const auto line = [&](const char* run, std::size_t size) {
        if (!spilled) {
            return std::string_view(run, size);
        }
        spill.append(run, size);
        return std::string_view(spill);
    };
    for (;;) {
        if (position_ == count_ && !Refill()) {
            return spilled ? std::string_view(spill) : std::string_view();
        }
        const char* const run = buffer_ + position_;
        const std::size_t stop = NextStop();
        const std::size_t size = stop - position_;
        position_ = stop;
        if (stop == count_) {
            gather(run, size);
            continue;
        }
        const char c = buffer_[stop];
        if (c == CtrlZ) {
            return line(run, size);  // never passed: the text ends here for good
        }
        PassStop();
        ++position_;
        if (c == LF) {
            return line(run, size);
        }
        // The usual CR LF: the LF right behind the dropped CR ends the line.
        if (position_ < count_ && buffer_[position_] == LF) {
            PassStop();
            ++position_;
            return line(run, size);
        }
        // Every CR is dropped: before an LF the LF ends the line by itself, so a
        // CR LF split across two blocks needs no look-ahead.
        gather(run, size);
    }
}

void LineReader::Close() {
    if (!open_) {
        throw EInOutError(InOutCode::NotOpen);
    }
    open_ = false;
    position_ = 0;
    count_ = 0;
    for (std::uint64_t& word : stops_) {
        word = 0;
    }
    if (ownsFile_) {
        ownsFile_ = false;
        if (const int code = CloseFile(file_); code != 0) {
            throw EInOutError(code);
        }
    }
}

}  // namespace padloom
