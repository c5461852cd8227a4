/*
 * Keeps one terminal line up to date by returning to its start and writing over it. Update decides
 * from the clock whether to draw, and width_ carries the number of columns to blank from one
 * drawing to the next and on to Clear. A width_ of 0 means that nothing is shown.
 */
#include "app/cli/progress.h"

namespace padloom::cli {
namespace {

constexpr auto ShowAfter = std::chrono::seconds(1);
constexpr auto RedrawEvery = std::chrono::milliseconds(200);
constexpr std::size_t NameWidth = 32;  // keeps the line within a narrow terminal

}  // namespace

// A long name keeps its end: one of 40 characters becomes "..." and its last 29, 32 in all.
ProgressDisplay::ProgressDisplay(std::FILE* stream, bool enabled, const std::string& name,
                                 std::uint64_t total)
    : stream_(stream),
      enabled_(enabled),
      name_(name.size() <= NameWidth ? name : "..." + name.substr(name.size() - NameWidth + 3)),
      total_(total),
      start_(Clock::now()) {}

void ProgressDisplay::Update(std::uint64_t bytesRead) {
    if (!enabled_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // drawn_ has no meaning until something is shown, so width_ is tested first.
    if (now - start_ < ShowAfter || (width_ != 0 && now - drawn_ < RedrawEvery)) {
        return;
    }
    drawn_ = now;
    // At least 1 after the check above, so the rates below never divide by zero.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double megabytes = static_cast<double>(bytesRead) / 1e6;
    char text[160];
    int length;
    if (total_ != 0) {
        const double percent = 100.0 * static_cast<double>(bytesRead) / static_cast<double>(total_);
        length = std::snprintf(text, sizeof text, "%s: %.1f of %.1f MB (%.0f%%), %.1f MB/s",
                               name_.c_str(), megabytes, static_cast<double>(total_) / 1e6, percent,
                               megabytes / seconds);
    } else {
        length = std::snprintf(text, sizeof text, "%s: %.1f MB, %.1f MB/s", name_.c_str(),
                               megabytes, megabytes / seconds);
    }
    if (length <= 0) {
        return;
    }
    // snprintf returns the length it wanted; a text cut to fit occupies 159 characters.
    const std::size_t width = static_cast<std::size_t>(length) < sizeof text
                                  ? static_cast<std::size_t>(length)
                                  : sizeof text - 1;
    // A shorter text than the last one blanks the latter's tail.
    std::fprintf(stream_, "\r%s%*s", text, static_cast<int>(width_ > width ? width_ - width : 0),
                 "");
    std::fflush(stream_);
    // Keeps the widest text so far, so that Clear blanks enough.
    if (width > width_) {
        width_ = width;
    }
}

void ProgressDisplay::Clear() {
    if (width_ == 0) {
        return;
    }
    std::fprintf(stream_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stream_);
    width_ = 0;
}

}  // namespace padloom::cli
