#include "textio/stopsearch.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#endif

namespace padloom {

const char* FindStopPlain(const char* from, const char* end) {
    while (from != end && *from != LF && *from != CR && *from != CtrlZ) {
        ++from;
    }
    return from;
}

#if defined(__SSE2__)

namespace {

// A bit for each LF, CR or Ctrl-Z among the sixteen bytes at p.
unsigned StopMask(const char* p) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(LF)),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8(CR))),
                                       _mm_cmpeq_epi8(block, _mm_set1_epi8(CtrlZ)));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}

}  // namespace

// Lines are a few dozen bytes: sixteen bytes compared with all three stops at
// once find the stop in a few steps.
const char* FindStop(const char* begin, const char* from, const char* end) {
    while (end - from >= 16) {
        if (const unsigned mask = StopMask(from); mask != 0) {
            return from + std::countr_zero(mask);
        }
        from += 16;
    }
    if (from == end) {
        return end;
    }
    if (end - begin >= 16) {
        // The short end: the last sixteen bytes read, without those before from.
        const char* const base = end - 16;
        const unsigned mask = StopMask(base) & (~0u << (from - base));
        return mask != 0 ? base + std::countr_zero(mask) : end;
    }
    // A short block: no load beyond the bytes read.
    return FindStopPlain(from, end);
}

#else

const char* FindStop(const char*, const char* from, const char* end) {
    return FindStopPlain(from, end);
}

#endif

}  // namespace padloom
