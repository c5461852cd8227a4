#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace padloom::cli {

// A one-line progress display on a terminal: the bytes read of the total, the
// percentage and the rate, e.g. "board.txt: 52.4 of 104.9 MB (49%), 87.3 MB/s".
// It appears only once a conversion has run for a second, is redrawn at most
// five times a second, and is wiped from the line by Clear.
class ProgressDisplay {
public:
    // Draws on stream only when enabled; total 0 when the size is unknown
    // (the percentage is then left out).
    ProgressDisplay(std::FILE* stream, bool enabled, const std::string& name, std::uint64_t total);
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;
    ~ProgressDisplay() { Clear(); }

    void Update(std::uint64_t bytesRead);
    // Wipes the display, if it is shown, and leaves the cursor at the line's start.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* stream_;
    bool enabled_;
    std::string name_;
    std::uint64_t total_;
    Clock::time_point start_;
    Clock::time_point drawn_;
    std::size_t width_ = 0;  // of the text on the line; 0 while nothing is shown
};

}  // namespace padloom::cli
