#include "convert/fields.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace padloom {

std::uint64_t TabMaskPlain(const char* at, const char* last) {
    const std::size_t size =
        std::min<std::size_t>(static_cast<std::size_t>(last - at), TabMaskBytes);
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < size; ++i) {
        mask |= static_cast<std::uint64_t>(at[i] == '\t') << i;
    }
    return mask;
}

namespace {

#if defined(__SSE2__)

constexpr std::size_t BlockBytes = 16;

// A bit for each tab among the sixteen bytes at p.
std::uint64_t BlockTabs(const char* p) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t'))));
}

#else

constexpr std::size_t BlockBytes = 8;

// A bit for each tab among the eight bytes at p, in plain 64-bit arithmetic:
// the exact zero bytes of the word xor tabs, their high bits gathered into
// the lowest byte by one multiplication. Only where the first byte is the
// lowest (little-endian targets); others take the byte loop.
std::uint64_t BlockTabs(const char* p) {
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t Tabs = 0x0909090909090909u;
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t x = word ^ Tabs;
    const std::uint64_t zeros = ~(((x & Lows) + Lows) | x | Lows);  // 0x80 where a tab is
    return ((zeros >> 7) * 0x0102040810204080u) >> 56;
}

#endif

}  // namespace

// Lines are a few dozen bytes: one call finds the tabs of most of them. A
// short end is read as the last block of the bytes read, without the bytes
// before `at`, where there are enough of them; else byte by byte.
std::uint64_t TabMask(const char* begin, const char* at, const char* last) {
    if constexpr (BlockBytes == 8 && std::endian::native != std::endian::little) {
        return TabMaskPlain(at, last);
    }
    const auto size = static_cast<std::size_t>(last - at);
    std::uint64_t mask = 0;
    if constexpr (BlockBytes * 4 == TabMaskBytes) {
        // Fewer than a mask's worth, but a block or more: the first block and
        // the one that ends at last, with the blocks between where they leave
        // a gap, and no loop. A tab seen twice is the same bit.
        if (size >= BlockBytes && size < TabMaskBytes) {
            mask = BlockTabs(at) | BlockTabs(last - BlockBytes) << (size - BlockBytes);
            if (size > 2 * BlockBytes) {
                mask |= BlockTabs(at + BlockBytes) << BlockBytes;
                if (size > 3 * BlockBytes) {
                    mask |= BlockTabs(at + 2 * BlockBytes) << (2 * BlockBytes);
                }
            }
            return mask;
        }
    }
    if (size >= TabMaskBytes) {
        for (std::size_t i = 0; i < TabMaskBytes; i += BlockBytes) {
            mask |= BlockTabs(at + i) << i;
        }
        return mask;
    }
    std::size_t i = 0;
    for (; size - i >= BlockBytes; i += BlockBytes) {
        mask |= BlockTabs(at + i) << i;
    }
    if (i == size) {
        return mask;
    }
    if (static_cast<std::size_t>(last - begin) >= BlockBytes) {
        const std::uint64_t end = BlockTabs(last - BlockBytes) >> (BlockBytes - (size - i));
        return mask | end << i;
    }
    return mask | TabMaskPlain(at + i, last) << i;
}

FieldCursor::Passed FieldCursor::PassTabs(Position at, const char* begin, const char* last,
                                          int tabs) {
    // Each tab before the field's own is passed, the masks of later bytes
    // found as they are needed.
    const char* field = at.first;
    for (;;) {
        if (at.tabs == 0) {
            if (at.scanned == last) {
                // No tab left: this field and every later one is empty, and
                // the line keeps the text after the last tab.
                at.first = field;
                return {at, {}};
            }
            Scan(at, begin, last, at.scanned);
            continue;
        }
        const char* const tab = at.base + std::countr_zero(at.tabs);
        at.tabs &= at.tabs - 1;
        if (--tabs == 0) {
            at.first = tab + 1;
            return {at, std::string_view(field, static_cast<std::size_t>(tab - field))};
        }
        field = tab + 1;
    }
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
