#include "convert/fields.h"

#include <algorithm>
#include <cstring>

#include "textio/byteblocks.h"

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

// A bit for each tab among the block's bytes at p.
template <class Blocks>
std::uint64_t BlockTabs(const char* p) {
    return Blocks::Mask(Blocks::Equal(Blocks::Load(p), Blocks::Splat('\t')));
}

// Lines are a few dozen bytes: one call finds the tabs of most of them. A
// short end is read as the last block of the bytes read, without the bytes
// before `at`, where there are enough of them; else byte by byte.
template <class Blocks>
[[gnu::always_inline]] inline std::uint64_t TabsOf(const char* begin, const char* at,
                                                   const char* last) {
    constexpr std::size_t BlockBytes = Blocks::Size;
    if constexpr (!Blocks::Applies) {
        return TabMaskPlain(at, last);
    }
    const auto size = static_cast<std::size_t>(last - at);
    std::uint64_t mask = 0;
    if constexpr (BlockBytes * 4 == TabMaskBytes) {
        // Fewer than a mask's worth, but a block or more: the first block and
        // the one that ends at last, with the blocks between where they leave
        // a gap, and no loop. A tab seen twice is the same bit.
        if (size >= BlockBytes && size < TabMaskBytes) {
            mask = BlockTabs<Blocks>(at) | BlockTabs<Blocks>(last - BlockBytes)
                                               << (size - BlockBytes);
            if (size > 2 * BlockBytes) {
                mask |= BlockTabs<Blocks>(at + BlockBytes) << BlockBytes;
                if (size > 3 * BlockBytes) {
                    mask |= BlockTabs<Blocks>(at + 2 * BlockBytes) << (2 * BlockBytes);
                }
            }
            return mask;
        }
    }
    if (size >= TabMaskBytes) {
        for (std::size_t i = 0; i < TabMaskBytes; i += BlockBytes) {
            mask |= BlockTabs<Blocks>(at + i) << i;
        }
        return mask;
    }
    std::size_t i = 0;
    for (; size - i >= BlockBytes; i += BlockBytes) {
        mask |= BlockTabs<Blocks>(at + i) << i;
    }
    if (i == size) {
        return mask;
    }
    if (static_cast<std::size_t>(last - begin) >= BlockBytes) {
        const std::uint64_t end = BlockTabs<Blocks>(last - BlockBytes) >> (BlockBytes - (size - i));
        return mask | end << i;
    }
    return mask | TabMaskPlain(at + i, last) << i;
}

}  // namespace

template <class Blocks>
std::uint64_t TabMaskWith(const char* begin, const char* at, const char* last) {
    return TabsOf<Blocks>(begin, at, last);
}

template std::uint64_t TabMaskWith<byteblocks::WordBlocks>(const char*, const char*, const char*);
#if defined(__SSE2__)
template std::uint64_t TabMaskWith<byteblocks::Sse2Blocks>(const char*, const char*, const char*);
#endif

std::uint64_t TabMask(const char* begin, const char* at, const char* last) {
    return TabsOf<byteblocks::FastBlocks>(begin, at, last);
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
