#include "convert/fields.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace padloom {
namespace {

// The first tab in [first, last), or last when there is none. Fields are a
// few bytes: eight bytes at a time find most tabs in one step without a call
// to memchr.
const char* FindTab(const char* first, const char* last) {
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    constexpr std::uint64_t Tabs = Ones * static_cast<unsigned char>('\t');
    while (last - first >= 8) {
        std::uint64_t word;
        std::memcpy(&word, first, 8);
        const std::uint64_t x = word ^ Tabs;  // a zero byte where a tab is
        // The lowest set high bit marks the first zero byte exactly; bits
        // above it may be false, and are not looked at.
        const std::uint64_t zeros = (x - Ones) & ~x & Highs;
        if (zeros != 0) {
            return first + std::countr_zero(zeros) / 8;
        }
        first += 8;
    }
    while (first != last && *first != '\t') {
        ++first;
    }
    return first;
}

}  // namespace

std::string_view FieldCursor::Take(int number) {
    static_assert(FieldSeparator.size() == 1);
    assert(number > taken_);
    const char* first = line_.data();
    const char* const last = first + line_.size();
    std::string_view field;
    for (; taken_ < number; ++taken_) {
        const char* const tab = FindTab(first, last);
        if (tab == last) {
            // No tab left: this field and every later one is empty, and the
            // line keeps the text after the last tab.
            taken_ = number;
            field = {};
            break;
        }
        field = std::string_view(first, static_cast<std::size_t>(tab - first));
        first = tab + 1;
    }
    line_ = std::string_view(first, static_cast<std::size_t>(last - first));
    return field;
}

void DropThroughSeparator(std::string_view& line, std::string_view separator) {
    if (separator == FieldSeparator) {
        FieldCursor(line).Take(1);
        return;
    }
    const auto p = line.find(separator);
    if (p != std::string_view::npos) {
        line.remove_prefix(p + separator.size());
    }
}

void TakeField(std::string_view& line, std::string_view separator, std::string_view& field) {
    if (separator == FieldSeparator) {
        field = FieldCursor(line).Take(1);
        return;
    }
    const auto p = line.find(separator);
    field = p == std::string_view::npos ? std::string_view() : line.substr(0, p);
    DropThroughSeparator(line, separator);
}

bool ContainsKeyword(std::string_view line, std::string_view keyword) {
    return line.find(keyword) != std::string_view::npos;
}

}  // namespace padloom
