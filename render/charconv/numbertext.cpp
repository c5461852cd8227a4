/*
 * Converts between doubles and text with std::to_chars and std::from_chars, which take no notice
 * of the locale.
 */
#include "render/numbertext.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace padloom {

// No closing zero byte is written; the returned length alone marks the end of the text.
std::size_t ShortestText(char* buffer, double value) {
    const auto result = std::to_chars(buffer, buffer + ShortestTextMax, value);
    return static_cast<std::size_t>(result.ptr - buffer);
}

bool ReadDecimal(const char* begin, const char* end, double& value) {
    double parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    // from_chars stops without an error at the first character it cannot use, so "12a" gives 12
    // with stop before the "a". It also accepts "inf" and "nan", which isfinite turns down.
    if (error != std::errc() || stop != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace padloom
