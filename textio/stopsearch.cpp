#include "textio/stopsearch.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace padloom {

static_assert((LF | 0x10) == CtrlZ, "the vector forms find LF and Ctrl-Z in one compare");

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

namespace {

// LF (0x0A) and Ctrl-Z (0x1A) are the only bytes that read as 0x1A with bit
// 0x10 set, so two compares find all three stops in sixteen bytes.
std::uint64_t SixteenStops(const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i lfOrCtrlZ =
        _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x10)), _mm_set1_epi8(CtrlZ));
    const __m128i cr = _mm_cmpeq_epi8(block, _mm_set1_epi8(CR));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lfOrCtrlZ, cr)));
}

}  // namespace

std::uint64_t StopMask(const char* at) {
    return SixteenStops(at) | SixteenStops(at + 16) << 16 | SixteenStops(at + 32) << 32 |
           SixteenStops(at + 48) << 48;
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
        // LF and Ctrl-Z are the only bytes that read as Ctrl-Z with bit 0x10 set.
        const std::uint64_t stops =
            EqualBytes(word | Ones * 0x10, Ones * CtrlZ) | EqualBytes(word, Ones * CR);
        mask |= (((stops >> 7) * 0x0102040810204080u) >> 56) << i;
    }
    return mask;
}

#endif

}  // namespace padloom
