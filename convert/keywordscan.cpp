#include "convert/keywordscan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#include <cstdint>
#endif

namespace padloom {
namespace {

// Whether the keyword stands at `at`; a fixed size lets the compiler compare
// it in a load or two.
template <std::size_t N>
bool StandsAt(const char* at, const char* last, const char (&keyword)[N]) {
    constexpr std::size_t size = N - 1;
    return static_cast<std::size_t>(last - at) >= size && std::memcmp(at, keyword, size) == 0;
}

// The keywords that begin with the byte at `at` and stand there in full.
inline unsigned KeywordsAt(const char* at, const char* last) {
    switch (*at) {
        case 'R':
            return StandsAt(at, last, "Rechteck") ? RectangleKeyword : 0u;
        case 'L':
            return StandsAt(at, last, "Linie") ? LineKeyword : 0u;
        case 'T':
            return (StandsAt(at, last, "Torus") ? ArcKeyword : 0u) |
                   (StandsAt(at, last, "Text") ? TextKeyword : 0u);
        case 'P':
            return StandsAt(at, last, "Punkt") ? PadKeyword : 0u;
        case 'G':
            return StandsAt(at, last, "Gehaeuse") ? PackageKeyword : 0u;
        case 'E':
            return StandsAt(at, last, "END") ? EndKeyword : 0u;
        case 'B':
            return StandsAt(at, last, "Bauteil") ? ComponentKeyword : 0u;
        default:
            return 0u;
    }
}

}  // namespace

unsigned KeywordsInPlain(std::string_view line) {
    unsigned found = 0;
    const char* const last = line.data() + line.size();
    for (const char* at = line.data(); at != last; ++at) {
        found |= KeywordsAt(at, last);
    }
    return found;
}

namespace {

// The first record keyword alone, where the line holds one.
unsigned FirstRecordOnly(unsigned found) {
    return (found & RecordKeywords) != 0 ? found & (0u - found) : found;
}

}  // namespace

unsigned DispatchKeywordsInPlain(std::string_view line) {
    return FirstRecordOnly(KeywordsInPlain(line));
}

#if defined(__SSE2__)

namespace {

// A mask of the bytes of the block that may begin a keyword: every capital
// from 'B' to 'T', which hold the seven first letters, in one range test of
// 16 bytes; KeywordsAt passes the others over at once. Listing lines are
// mostly digits and tabs, with a few capitals.
unsigned FirstLetterMask(__m128i block) {
    const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8('B'));
    const __m128i inRange = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('T' - 'B')), offset);
    return static_cast<unsigned>(_mm_movemask_epi8(inRange));
}

// The bytes of the block at `at` that are one of the letters, as 0xFF.
template <char... Letters>
__m128i LetterBytes(const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Letters)))), ...);
    return hits;
}

// The same as a mask, bit i for at[i].
template <char... Letters>
unsigned LetterMask(const char* at) {
    return static_cast<unsigned>(_mm_movemask_epi8(LetterBytes<Letters...>(at)));
}

// The keywords at the bytes of [at, last) that are one of the letters, in a
// line of sixteen bytes or more before last: the end is read as the line's
// last block, without the bytes before at.
template <char... Letters>
unsigned KeywordsFrom(const char* at, const char* last) {
    unsigned found = 0;
    const auto take = [&found, last](const char* base, unsigned mask) {
        for (; mask != 0; mask &= mask - 1) {
            found |= KeywordsAt(base + std::countr_zero(mask), last);
        }
    };
    for (; last - at > 16; at += 16) {
        take(at, LetterMask<Letters...>(at));
    }
    const char* const base = last - 16;
    take(base, LetterMask<Letters...>(base) & (~0u << (at - base)));
    return found;
}

// A set of letters, as template arguments.
template <char... Letters>
struct LetterSet {};

// The keywords after the first byte of a line of more than sixteen bytes
// that begin with one of the first letters. Each keyword looked for holds one
// of the marks, which the line's own keyword does not: a line with none of
// them after its first byte holds none of those keywords. Most lines hold
// none; up to 64 bytes after the first, most lines whole, are looked at with
// no loop, as the first block and the one that ends the line, and the blocks
// between where they leave a gap. Only a mark among them calls for the search
// proper.
template <char... Marks, char... Firsts>
unsigned KeywordsAfterFirstByte(LetterSet<Marks...>, LetterSet<Firsts...>, const char* start,
                                const char* last) {
    const char* const first = start + 1;
    const auto size = last - first;
    if (size <= 64) {
        __m128i hits = _mm_or_si128(LetterBytes<Marks...>(first), LetterBytes<Marks...>(last - 16));
        if (size > 32) {
            hits = _mm_or_si128(hits, LetterBytes<Marks...>(first + 16));
            if (size > 48) {
                hits = _mm_or_si128(hits, LetterBytes<Marks...>(first + 32));
            }
        }
        if (_mm_movemask_epi8(hits) == 0) {
            return 0;
        }
    }
    return KeywordsFrom<Firsts...>(first, last);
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

template <const KeywordWord& Keyword>
bool Begins(std::uint64_t word) {
    return (word & Keyword.used) == Keyword.value;
}

constexpr KeywordWord RectangleWord = WordOf("Rechteck");
constexpr KeywordWord LineWord = WordOf("Linie");
constexpr KeywordWord ArcWord = WordOf("Torus");
constexpr KeywordWord TextWord = WordOf("Text");
constexpr KeywordWord PadWord = WordOf("Punkt");

// The record keyword a line of eight bytes or more begins with, or 0; its
// first eight bytes are compared as one word, the commonest keywords first.
// Every target with these vector instructions puts the first byte lowest.
static_assert(std::endian::native == std::endian::little);
unsigned RecordKeywordAtStart(const char* start) {
    std::uint64_t word;
    std::memcpy(&word, start, sizeof word);
    if (Begins<LineWord>(word)) {
        return LineKeyword;
    }
    if (Begins<PadWord>(word)) {
        return PadKeyword;
    }
    if (Begins<TextWord>(word)) {
        return TextKeyword;
    }
    if (Begins<ArcWord>(word)) {
        return ArcKeyword;
    }
    return Begins<RectangleWord>(word) ? RectangleKeyword : 0u;
}

}  // namespace

unsigned KeywordsIn(std::string_view line) {
    unsigned found = 0;
    const char* const start = line.data();
    const char* const last = start + line.size();
    const char* at = start;
    while (at != last) {
        const char* base = at;
        unsigned mask;
        if (last - at >= 16) {
            mask = FirstLetterMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
            at += 16;
        } else if (last - start >= 16) {
            // The end of a long line: its last sixteen bytes, without the ones
            // already looked at.
            base = last - 16;
            mask = FirstLetterMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base))) &
                   (~0u << (at - base));
            at = last;
        } else {
            // A short line goes through a copy: no load beyond it.
            alignas(16) char tail[16] = {};
            std::memcpy(tail, at, static_cast<std::size_t>(last - at));
            mask = FirstLetterMask(_mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
            at = last;
        }
        for (; mask != 0; mask &= mask - 1) {
            found |= KeywordsAt(base + std::countr_zero(mask), last);
        }
    }
    return found;
}

// Listing lines begin with their keyword. Where that is a record keyword,
// only the record keywords before it in bit order can still change the
// answer: the rest of the line is searched for them alone, by a mark that
// each of them holds and the line's own keyword does not ("Rechteck" has the
// 'h', "Linie" the 'i', "Torus" the 's', and all but "Torus" an 'e').
unsigned DispatchKeywordsIn(std::string_view line) {
    const char* const start = line.data();
    const char* const last = start + line.size();
    if (line.size() > 16) {
        switch (const unsigned first = RecordKeywordAtStart(start)) {
            case RectangleKeyword:
                return RectangleKeyword;
            case LineKeyword:  // "Rechteck" before it: its 'h'
                return FirstRecordOnly(
                    first |
                    KeywordsAfterFirstByte(LetterSet<'h'>(), LetterSet<'R'>(), start, last));
            case ArcKeyword:  // and "Linie": their 'e'
                return FirstRecordOnly(
                    first |
                    KeywordsAfterFirstByte(LetterSet<'e'>(), LetterSet<'R', 'L'>(), start, last));
            case TextKeyword:  // and "Torus": 'h', 'i', 's'
                return FirstRecordOnly(first | KeywordsAfterFirstByte(LetterSet<'h', 'i', 's'>(),
                                                                      LetterSet<'R', 'L', 'T'>(),
                                                                      start, last));
            case PadKeyword:  // and "Text": 'e', 's'
                return FirstRecordOnly(first | KeywordsAfterFirstByte(LetterSet<'e', 's'>(),
                                                                      LetterSet<'R', 'L', 'T'>(),
                                                                      start, last));
            default:
                break;
        }
    }
    return FirstRecordOnly(KeywordsIn(line));
}

#else

unsigned KeywordsIn(std::string_view line) {
    return KeywordsInPlain(line);
}

unsigned DispatchKeywordsIn(std::string_view line) {
    return DispatchKeywordsInPlain(line);
}

#endif

}  // namespace padloom
