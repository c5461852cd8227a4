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
// 0x10 set, so two compares find all three stops in sixteen bytes; a third
// tells the Ctrl-Z apart, gathered into ctrlZ.
std::uint64_t SixteenStops(const char* at, __m128i& ctrlZ) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i lfOrCtrlZ =
        _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x10)), _mm_set1_epi8(CtrlZ));
    const __m128i cr = _mm_cmpeq_epi8(block, _mm_set1_epi8(CR));
    ctrlZ = _mm_or_si128(ctrlZ, _mm_cmpeq_epi8(block, _mm_set1_epi8(CtrlZ)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lfOrCtrlZ, cr)));
}

// The stops of StopMaskBytes bytes, sixteen at a time. Always inline: called
// once per window, its call would cost as much as a sixteen-byte step.
[[gnu::always_inline]] inline std::uint64_t SixtyFourStops(const char* at, __m128i& ctrlZ) {
    return SixteenStops(at, ctrlZ) | SixteenStops(at + 16, ctrlZ) << 16 |
           SixteenStops(at + 32, ctrlZ) << 32 | SixteenStops(at + 48, ctrlZ) << 48;
}

}  // namespace

bool BlockStops(const char* at, std::uint64_t* masks) {
    __m128i found = _mm_setzero_si128();
    masks[0] = SixtyFourStops(at, found);
    masks[1] = SixtyFourStops(at + StopMaskBytes, found);
    return _mm_movemask_epi8(found) != 0;
}

std::uint64_t StopMask(const char* at) {
    __m128i unused = _mm_setzero_si128();
    return SixtyFourStops(at, unused);
}

#else

namespace {

// 0x80 in each byte of the word that equals the byte `value` repeated, exactly.
std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t value) {
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t x = word ^ value;
    return ~(((x & Lows) + Lows) | x | Lows);
}

// Eight bytes at a time in plain 64-bit arithmetic, their high bits gathered
// into one byte by a multiplication; the Ctrl-Z bytes gathered into ctrlZ.
// Only where the first byte is the lowest (little-endian targets).
std::uint64_t WordStops(const char* at, std::uint64_t& ctrlZ) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < StopMaskBytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, at + i, 8);
        // LF and Ctrl-Z are the only bytes that read as Ctrl-Z with bit 0x10 set.
        const std::uint64_t stops =
            EqualBytes(word | Ones * 0x10, Ones * CtrlZ) | EqualBytes(word, Ones * CR);
        ctrlZ |= EqualBytes(word, Ones * CtrlZ);
        mask |= (((stops >> 7) * 0x0102040810204080u) >> 56) << i;
    }
    return mask;
}

}  // namespace

bool BlockStops(const char* at, std::uint64_t* masks) {
    if constexpr (std::endian::native != std::endian::little) {
        masks[0] = StopMaskPlain(at);
        masks[1] = StopMaskPlain(at + StopMaskBytes);
        return std::memchr(at, CtrlZ, 2 * StopMaskBytes) != nullptr;
    }
    std::uint64_t found = 0;
    masks[0] = WordStops(at, found);
    masks[1] = WordStops(at + StopMaskBytes, found);
    return found != 0;
}

std::uint64_t StopMask(const char* at) {
    if constexpr (std::endian::native != std::endian::little) {
        return StopMaskPlain(at);
    }
    std::uint64_t unused = 0;
    return WordStops(at, unused);
}

#endif

}  // namespace padloom
