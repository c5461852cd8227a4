#include "textio/linereader.h"

#include <emmintrin.h>

#include <bit>
#include <cstring>

#include "textio/failures.h"
#include "textio/fileaccess.h"

namespace padloom {

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = 26;

// A bit for each LF, CR or Ctrl-Z among the sixteen bytes at p.
unsigned StopMask(const char* p) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(LF)),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8(CR))),
                                       _mm_cmpeq_epi8(block, _mm_set1_epi8(CtrlZ)));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

// The first LF, CR or Ctrl-Z in [from, end), or end; the bytes read start at
// begin. Lines are a few dozen bytes: sixteen bytes compared with all three
// stops at once find the stop in a few steps, and the run before it is
// appended in one piece.
const char* FindStop(const char* begin, const char* from, const char* end) {
    while (end - from >= 16) {
        if (const unsigned mask = StopMask(from); mask != 0) {
            return from + std::countr_zero(mask);
        }
        from += 16;
    }
    if (from == end) {
        return end;
    }
    if (end - begin >= 16) {
        // The short end: the last sixteen bytes read, without those before from.
        const char* const base = end - 16;
        const unsigned mask = StopMask(base) & (~0u << (from - base));
        return mask != 0 ? base + std::countr_zero(mask) : end;
    }
    // A short block, byte by byte: no load beyond the bytes read.
    while (from != end && *from != LF && *from != CR && *from != CtrlZ) {
        ++from;
    }
    return from;
}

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
}

void LineReader::RequireOpen() const {
    if (!open_) {
        throw EInOutError(InOutCode::NotOpenForReading);
    }
}

bool LineReader::Refill() {
    position_ = 0;
    count_ = 0;
    if (const int code = ReadBlock(file_, buffer_, BufferSize, count_); code != 0) {
        throw EInOutError(code);
    }
    return count_ != 0;
}

bool LineReader::AtEnd() {
    RequireOpen();
    if (position_ == count_ && !Refill()) {
        return true;
    }
    return buffer_[position_] == CtrlZ;
}

std::string LineReader::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void LineReader::ReadLine(std::string& line) {
    RequireOpen();
    line.clear();
    for (;;) {
        if (position_ == count_ && !Refill()) {
            return;
        }
        const char* run = buffer_ + position_;
        const char* stop = FindStop(buffer_, run, buffer_ + count_);
        line.append(run, static_cast<std::size_t>(stop - run));
        position_ = static_cast<std::size_t>(stop - buffer_);
        if (position_ == count_) {
            continue;
        }
        if (*stop == CtrlZ) {
            return;  // never passed: the text ends here for good
        }
        ++position_;
        if (*stop == LF) {
            return;
        }
        // The usual CR LF: the LF right behind the dropped CR ends the line.
        if (position_ < count_ && buffer_[position_] == LF) {
            ++position_;
            return;
        }
        // Every CR is dropped: before an LF the LF ends the line by itself, so a
        // CR LF split across two blocks needs no look-ahead.
    }
}

void LineReader::Close() {
    if (!open_) {
        throw EInOutError(InOutCode::NotOpen);
    }
    open_ = false;
    position_ = 0;
    count_ = 0;
    if (ownsFile_) {
        ownsFile_ = false;
        if (const int code = CloseFile(file_); code != 0) {
            throw EInOutError(code);
        }
    }
}

}  // namespace padloom
