#pragma once

// The keyword scan's two forms, generic over a keyword table so that a test
// can run them on a table of its own. Everything the vector form needs beyond
// the table (the letters it searches for, which line starts it compares) is
// worked out from the table when compiled, and the properties it relies on
// are checked there: a table that breaks one does not compile.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "convert/keywordscan.h"
#include "textio/byteblocks.h"

namespace padloom::keywordkernel {

// Up to this many distinct letters, in the order found.
struct Letters {
    std::array<char, 16> letters{};
    std::size_t count = 0;

    constexpr bool Has(char c) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (letters[i] == c) {
                return true;
            }
        }
        return false;
    }
    constexpr void Add(char c) {
        if (!Has(c)) {
            letters[count++] = c;
        }
    }
    constexpr bool operator==(const Letters&) const = default;
};

constexpr bool Holds(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

// Whether the letter makes the better mark of two that tell as many
// keywords apart: one that the listing's common words lack, then a lower case
// one (listing lines are mostly digits, tabs and capitals), then the first in
// code order, so that the choice is fixed.
constexpr bool BetterMark(const KeywordTable& table, char c, char than) {
    const bool common = Holds(table.commonWords, c);
    const bool thanCommon = Holds(table.commonWords, than);
    if (common != thanCommon) {
        return !common;
    }
    const bool lower = c >= 'a' && c <= 'z';
    const bool thanLower = than >= 'a' && than <= 'z';
    return lower != thanLower ? lower : c < than;
}

// The marks of record keyword k: letters that keyword k does not hold, and
// one of which every record keyword before it holds. A line that begins with
// keyword k and has none of the marks after its first byte holds none of the
// earlier keywords. Chosen greedily, the letter held by most keywords not yet
// covered first: few marks, few compares per line.
constexpr Letters MarksBefore(const KeywordTable& table, std::size_t k) {
    Letters marks;
    std::array<bool, KeywordTable::Size> covered{};
    for (;;) {
        char best = 0;
        std::size_t bestCount = 0;
        for (std::size_t e = 0; e < k; ++e) {
            for (const char c : table.texts[e]) {
                if (covered[e] || Holds(table.texts[k], c)) {
                    continue;
                }
                std::size_t count = 0;
                for (std::size_t other = 0; other < k; ++other) {
                    count += !covered[other] && Holds(table.texts[other], c);
                }
                if (count > bestCount || (count == bestCount && BetterMark(table, c, best))) {
                    best = c;
                    bestCount = count;
                }
            }
        }
        if (bestCount == 0) {
            return marks;
        }
        marks.Add(best);
        for (std::size_t e = 0; e < k; ++e) {
            covered[e] = covered[e] || Holds(table.texts[e], best);
        }
    }
}

// The first letters of the record keywords before keyword k.
constexpr Letters FirstsBefore(const KeywordTable& table, std::size_t k) {
    Letters firsts;
    for (std::size_t e = 0; e < k; ++e) {
        firsts.Add(table.texts[e][0]);
    }
    return firsts;
}

// What the vector form relies on; each a reason for a table not to compile.
constexpr bool EveryKeywordFitsAWord(const KeywordTable& table) {
    for (const std::string_view text : table.texts) {
        if (text.empty() || text.size() > 8) {
            return false;
        }
    }
    return true;
}

// At most one record keyword stands at a line's start, whatever the order in
// which they are compared there.
constexpr bool NoRecordKeywordBeginsAnother(const KeywordTable& table) {
    for (std::size_t a = 0; a < KeywordTable::Records; ++a) {
        for (std::size_t b = 0; b < KeywordTable::Records; ++b) {
            if (a != b && table.texts[b].starts_with(table.texts[a])) {
                return false;
            }
        }
    }
    return true;
}

// Each earlier keyword holds one of keyword k's marks, and k holds none: a
// line that begins with k and holds no earlier keyword is passed with no
// search.
constexpr bool MarksTellEveryEarlierKeyword(const KeywordTable& table) {
    for (std::size_t k = 0; k < KeywordTable::Records; ++k) {
        const Letters marks = MarksBefore(table, k);
        for (std::size_t i = 0; i < marks.count; ++i) {
            if (Holds(table.texts[k], marks.letters[i])) {
                return false;
            }
        }
        for (std::size_t e = 0; e < k; ++e) {
            bool held = false;
            for (std::size_t i = 0; i < marks.count; ++i) {
                held = held || Holds(table.texts[e], marks.letters[i]);
            }
            if (!held) {
                return false;
            }
        }
    }
    return true;
}

// The line's start is compared with every record keyword.
constexpr bool StartOrderHoldsEveryRecord(const KeywordTable& table) {
    std::array<bool, KeywordTable::Records> seen{};
    for (const std::size_t k : table.startOrder) {
        if (k >= KeywordTable::Records || seen[k]) {
            return false;
        }
        seen[k] = true;
    }
    return true;
}

template <const KeywordTable& Table>
constexpr bool CheckTable() {
    static_assert(EveryKeywordFitsAWord(Table), "a keyword is compared as one 64-bit word");
    static_assert(NoRecordKeywordBeginsAnother(Table),
                  "a line's start is compared with the record keywords in any order");
    static_assert(MarksTellEveryEarlierKeyword(Table),
                  "each earlier record keyword holds a mark that the later one does not");
    static_assert(StartOrderHoldsEveryRecord(Table),
                  "the start order names each record keyword once");
    return true;
}

// Whether keyword I stands in full at `at`; its fixed size lets the compiler
// compare it in a load or two.
template <const KeywordTable& Table, std::size_t I>
bool StandsAt(const char* at, const char* last) {
    constexpr std::string_view keyword = Table.texts[I];
    return static_cast<std::size_t>(last - at) >= keyword.size() &&
           std::memcmp(at, keyword.data(), keyword.size()) == 0;
}

// The keywords that stand in full at `at`.
template <const KeywordTable& Table>
inline unsigned KeywordsAt(const char* at, const char* last) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((*at == Table.texts[I][0] && StandsAt<Table, I>(at, last) ? 1u << I : 0u) | ...);
    }
    (std::make_index_sequence<KeywordTable::Size>{});
}

template <const KeywordTable& Table>
unsigned KeywordsInPlain(std::string_view line) {
    unsigned found = 0;
    const char* const last = line.data() + line.size();
    for (const char* at = line.data(); at != last; ++at) {
        found |= KeywordsAt<Table>(at, last);
    }
    return found;
}

// The first record keyword alone, where the line holds one.
inline unsigned FirstRecordOnly(unsigned found) {
    constexpr unsigned Records = (1u << KeywordTable::Records) - 1;
    return (found & Records) != 0 ? found & (0u - found) : found;
}

template <const KeywordTable& Table>
unsigned DispatchKeywordsInPlain(std::string_view line) {
    return FirstRecordOnly(KeywordsInPlain<Table>(line));
}

#if defined(__SSE2__)

// The lowest and highest first letter: a byte outside them begins no keyword.
template <const KeywordTable& Table>
constexpr std::array<char, 2> FirstLetterRange() {
    std::array<char, 2> range = {Table.texts[0][0], Table.texts[0][0]};
    for (const std::string_view text : Table.texts) {
        range[0] = text[0] < range[0] ? text[0] : range[0];
        range[1] = text[0] > range[1] ? text[0] : range[1];
    }
    return range;
}

using Blocks = byteblocks::Sse2Blocks;

// A mask of the bytes of the block at `at` that may begin a keyword: those
// within the range of first letters, in one range test; KeywordsAt passes the
// others over at once. Listing lines are mostly digits and tabs, with a few
// capitals.
template <const KeywordTable& Table>
unsigned FirstLetterMask(const char* at) {
    constexpr auto range = FirstLetterRange<Table>();
    return static_cast<unsigned>(
        Blocks::Mask(Blocks::InRange(Blocks::Load(at), range[0], range[1])));
}

// The bytes of the block at `at` that are one of the letters.
template <Letters Set>
[[gnu::always_inline]] inline Blocks::Bytes LetterBytes(const char* at) {
    const Blocks::Bytes block = Blocks::Load(at);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        Blocks::Bytes hits{};
        ((hits = Blocks::Or(hits, Blocks::Equal(block, Blocks::Splat(Set.letters[I])))), ...);
        return hits;
    }
    (std::make_index_sequence<Set.count>{});
}

// The keywords at the bytes of [at, last) that are one of the letters, in a
// line of sixteen bytes or more before last: the end is read as the line's
// last block, without the bytes before at.
template <const KeywordTable& Table, Letters Firsts>
unsigned KeywordsFrom(const char* at, const char* last) {
    unsigned found = 0;
    const auto take = [&found, last](const char* base, unsigned mask) {
        for (; mask != 0; mask &= mask - 1) {
            found |= KeywordsAt<Table>(base + std::countr_zero(mask), last);
        }
    };
    for (; last - at > 16; at += 16) {
        take(at, static_cast<unsigned>(Blocks::Mask(LetterBytes<Firsts>(at))));
    }
    const char* const base = last - 16;
    take(base,
         static_cast<unsigned>(Blocks::Mask(LetterBytes<Firsts>(base))) & (~0u << (at - base)));
    return found;
}

// The record keywords before keyword K after the first byte of a line of
// more than sixteen bytes that begins with K. Most lines hold none of K's
// marks there, and so none of those keywords: up to 64 bytes after the
// first, most lines whole, are looked at with no loop, as the first block
// and the one that ends the line, and the blocks between where they leave a
// gap. Only a mark among them calls for the search proper. Always inline:
// most lines end here, and a call would cost as much as the test.
template <const KeywordTable& Table, std::size_t K>
[[gnu::always_inline]] inline unsigned KeywordsBefore(const char* start, const char* last) {
    constexpr Letters Marks = MarksBefore(Table, K);
    if constexpr (Marks.count == 0) {
        return 0;
    } else {
        const char* const first = start + 1;
        const auto size = last - first;
        if (size <= 64) {
            Blocks::Bytes hits =
                Blocks::Or(LetterBytes<Marks>(first), LetterBytes<Marks>(last - 16));
            if (size > 32) {
                hits = Blocks::Or(hits, LetterBytes<Marks>(first + 16));
                if (size > 48) {
                    hits = Blocks::Or(hits, LetterBytes<Marks>(first + 32));
                }
            }
            if (!Blocks::Any(hits)) {
                return 0;
            }
        }
        return KeywordsFrom<Table, FirstsBefore(Table, K)>(first, last);
    }
}

// A keyword as the first bytes of a little-endian word: the bits it fills
// and their value.
struct KeywordWord {
    std::uint64_t used;
    std::uint64_t value;
};

constexpr KeywordWord WordOf(std::string_view keyword) {
    KeywordWord word{0, 0};
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        word.used |= std::uint64_t{0xFF} << (8 * i);
        word.value |= std::uint64_t{static_cast<unsigned char>(keyword[i])} << (8 * i);
    }
    return word;
}

// Whether the little-endian word begins with keyword K.
template <const KeywordTable& Table, std::size_t K>
bool WordBegins(std::uint64_t word) {
    constexpr KeywordWord keyword = WordOf(Table.texts[K]);
    return (word & keyword.used) == keyword.value;
}

template <const KeywordTable& Table>
unsigned KeywordsIn(std::string_view line) {
    unsigned found = 0;
    const char* const start = line.data();
    const char* const last = start + line.size();
    const char* at = start;
    while (at != last) {
        const char* base = at;
        unsigned mask;
        if (last - at >= 16) {
            mask = FirstLetterMask<Table>(at);
            at += 16;
        } else if (last - start >= 16) {
            // The end of a long line: its last sixteen bytes, without the ones
            // already looked at.
            base = last - 16;
            mask = FirstLetterMask<Table>(base) & (~0u << (at - base));
            at = last;
        } else {
            // A short line goes through a copy: no load beyond it.
            alignas(16) char tail[16] = {};
            std::memcpy(tail, at, static_cast<std::size_t>(last - at));
            mask = FirstLetterMask<Table>(tail);
            at = last;
        }
        for (; mask != 0; mask &= mask - 1) {
            found |= KeywordsAt<Table>(base + std::countr_zero(mask), last);
        }
    }
    return found;
}

// Whether a line of more than sixteen bytes begins with a record keyword,
// `word` being its first eight bytes as a little-endian word; if it does, the
// answer goes to `found`: that keyword, or one before it in bit order that
// stands later in the line. The record keywords are compared with the word one
// after another in the table's start order, N being the place in that order,
// and the first that matches ends the comparing; no other one could match.
template <const KeywordTable& Table, std::size_t N = 0>
[[gnu::always_inline]] inline bool DispatchByStart(std::uint64_t word, const char* start,
                                                   const char* last, unsigned& found) {
    if constexpr (N == KeywordTable::Records) {
        return false;
    } else {
        constexpr std::size_t K = Table.startOrder[N];
        if (WordBegins<Table, K>(word)) {
            found = FirstRecordOnly(1u << K | KeywordsBefore<Table, K>(start, last));
            return true;
        }
        return DispatchByStart<Table, N + 1>(word, start, last, found);
    }
}

// Listing lines begin with their keyword. Where that is a record keyword,
// only the record keywords before it in bit order can still change the
// answer: the rest of the line is searched for them alone. Every target with
// these vector instructions puts the first byte lowest. Always inline: out of
// line, its one caller would cost every line a jump (bench/instructions).
template <const KeywordTable& Table>
[[gnu::always_inline]] inline unsigned DispatchKeywordsIn(std::string_view line) {
    static_assert(CheckTable<Table>());
    static_assert(std::endian::native == std::endian::little);
    if (line.size() > 16) {
        const char* const start = line.data();
        std::uint64_t word;
        std::memcpy(&word, start, sizeof word);
        unsigned found = 0;
        if (DispatchByStart<Table>(word, start, start + line.size(), found)) {
            return found;
        }
    }
    return FirstRecordOnly(KeywordsIn<Table>(line));
}

#else

template <const KeywordTable& Table>
unsigned KeywordsIn(std::string_view line) {
    return KeywordsInPlain<Table>(line);
}

template <const KeywordTable& Table>
unsigned DispatchKeywordsIn(std::string_view line) {
    static_assert(CheckTable<Table>());
    return DispatchKeywordsInPlain<Table>(line);
}

#endif

}  // namespace padloom::keywordkernel
