#include "convert/keywordscan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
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

#else

unsigned KeywordsIn(std::string_view line) {
    return KeywordsInPlain(line);
}

#endif

}  // namespace padloom
