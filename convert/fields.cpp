#include "convert/fields.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace padloom {

void DropThroughSeparator(std::string_view& line, std::string_view separator) {
    const auto p = line.find(separator);
    if (p != std::string_view::npos) {
        line.remove_prefix(p + separator.size());
    }
}

void TakeField(std::string_view& line, std::string_view separator, std::string_view& field) {
    // One search serves both halves: DropThroughSeparator would find the same p.
    const auto p = line.find(separator);
    if (p == std::string_view::npos) {
        field = {};
        return;
    }
    field = line.substr(0, p);
    line.remove_prefix(p + separator.size());
}

namespace {

// The first tab in [first, last), or last. Fields are a few bytes: eight
// bytes at a time find most tabs in one step without a call to memchr.
const char* FindTab(const char* first, const char* last) {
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

void TakeFields(std::string_view& line, int count, std::string_view& field) {
    static_assert(std::endian::native == std::endian::little);
    static_assert(FieldSeparator.size() == 1);
    const char* first = line.data();
    const char* const last = first + line.size();
    for (int i = 0; i < count; ++i) {
        const char* const tab = FindTab(first, last);
        if (tab == last) {
            // No separator: the field is empty and the line keeps its text.
            field = {};
            continue;
        }
        field = std::string_view(first, static_cast<std::size_t>(tab - first));
        first = tab + 1;
    }
    line = std::string_view(first, static_cast<std::size_t>(last - first));
}

bool ContainsKeyword(std::string_view line, std::string_view keyword) {
    return line.find(keyword) != std::string_view::npos;
}

}  // namespace padloom
