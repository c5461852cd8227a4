#include "textio/linereader.h"

#include <bit>
#include <cstring>

#include "textio/failures.h"
#include "textio/fileaccess.h"
#include "textio/stopsearch.h"

namespace padloom {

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
    ForgetBytes();
    keptFailure_ = 0;
    bytesRead_ = 0;
}

void LineReader::NotOpen() {
    throw EInOutError(InOutCode::NotOpenForReading);
}

bool LineReader::FindStops(std::size_t at, std::size_t count) {
    static_assert(BlockSize == 2 * StopMaskBytes);
    std::uint64_t* const masks = masks_ + at / StopMaskBytes;
    const bool ctrlZ = BlockStops(buffer_ + at, masks);
    if (count < BlockSize) {
        // A short block: the bytes read only.
        if (count < StopMaskBytes) {
            masks[0] &= (std::uint64_t{1} << count) - 1;
            masks[1] = 0;
        } else {
            masks[1] &= (std::uint64_t{1} << (count - StopMaskBytes)) - 1;
        }
    }
    return ctrlZ;
}

void LineReader::ForgetBytes() {
    position_ = 0;
    count_ = 0;
    window_ = 0;
    windows_ = 0;
    stops_ = 0;
}

bool LineReader::Refill() {
    ForgetBytes();
    // The block that failed while reading ahead is read now, where one read
    // at a time would have read it, and its failure raised here.
    if (const int code = keptFailure_; code != 0) {
        keptFailure_ = 0;
        throw EInOutError(code);
    }
    if (const int code = ReadBlock(file_, buffer_, BlockSize, count_); code != 0) {
        throw EInOutError(code);
    }
    bytesRead_ += count_;
    if (count_ == 0) {
        return false;
    }
    ReadAhead();
    windows_ = (count_ + StopMaskBytes - 1) / StopMaskBytes;
    stops_ = masks_[0];
    return true;
}

void LineReader::ReadAhead() {
    constexpr std::size_t Room = ReadAheadBlocks * BlockSize;
    std::size_t at = 0;  // the block just read
    for (;;) {
        const std::size_t got = count_ - at;
        if (FindStops(at, got) || got != BlockSize || count_ + BlockSize > Room) {
            return;
        }
        std::size_t next = 0;
        if (const int code = ReadBlock(file_, buffer_ + count_, BlockSize, next); code != 0) {
            keptFailure_ = code;
            return;
        }
        if (next == 0) {
            return;
        }
        at = count_;
        count_ += next;
        bytesRead_ += next;
    }
}

bool LineReader::AtEndOfBlock() {
    RequireOpen();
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

std::string_view LineReader::NextLineInPieces(std::string& spill) {
    RequireOpen();
    // The line stays in the buffer until a block ends inside it or a lone CR
    // is dropped from it; from then on it is gathered in spill.
    bool spilled = false;
    const auto gather = [&](const char* run, std::size_t size) {
        if (!spilled) {
            spill.clear();
            spilled = true;
        }
        spill.append(run, size);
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
        if (buffer_[stop] == CtrlZ) {
            return line(run, size);  // never passed: the text ends here for good
        }
        if (const std::size_t end = LineEndAt(stop); end != 0) {
            PassLineEnd(stop, end);
            return line(run, size);
        }
        // Every other CR is dropped: before an LF the LF ends the line by
        // itself, so a CR LF split across two blocks needs no look-ahead.
        PassStop();
        ++position_;
        gather(run, size);
    }
}

void LineReader::Close() {
    if (!open_) {
        throw EInOutError(InOutCode::NotOpen);
    }
    open_ = false;
    ForgetBytes();
    keptFailure_ = 0;
    if (ownsFile_) {
        ownsFile_ = false;
        if (const int code = CloseFile(file_); code != 0) {
            throw EInOutError(code);
        }
    }
}

}  // namespace padloom
