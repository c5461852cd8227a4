#include "textio/linereader.h"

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
    position_ = 0;
    count_ = 0;
    bytesRead_ = 0;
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
    bytesRead_ += count_;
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
