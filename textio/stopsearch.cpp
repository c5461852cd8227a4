#include "textio/stopsearch.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace padloom {

namespace {

bool IsStop(char c) {
    return c == LF || c == CR || c == CtrlZ;
}

}  // namespace

std::uint64_t StopMaskPlain(const char* at) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < StopMaskBytes; ++i) {
        mask |= static_cast<std::uint64_t>(IsStop(at[i])) << i;
    }
    return mask;
}

#if defined(__SSE2__)

// Sixteen bytes compared with all three stops at once, four times.
std::uint64_t StopMask(const char* at) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < StopMaskBytes; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(LF)),
                                                        _mm_cmpeq_epi8(block, _mm_set1_epi8(CR))),
                                           _mm_cmpeq_epi8(block, _mm_set1_epi8(CtrlZ)));
        mask |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(stops))} << i;
    }
    return mask;
}

#else

namespace {

// 0x80 in each byte of the word that equals the byte `value` repeated, exactly.
std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t value) {
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = word ^ value;
    return ~(((x & Lows) + Lows) | x | Lows);
}

}  // namespace

// Eight bytes at a time in plain 64-bit arithmetic, their high bits gathered
// into one byte by a multiplication. Only where the first byte is the lowest
// (little-endian targets); others take the byte loop.
std::uint64_t StopMask(const char* at) {
    if constexpr (std::endian::native != std::endian::little) {
        return StopMaskPlain(at);
    }
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < StopMaskBytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, at + i, 8);
        const std::uint64_t stops = EqualBytes(word, Ones * LF) | EqualBytes(word, Ones * CR) |
                                    EqualBytes(word, Ones * CtrlZ);
        mask |= (((stops >> 7) * 0x0102040810204080u) >> 56) << i;
    }
    return mask;
}

#endif

}  // namespace padloom
