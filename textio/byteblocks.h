#pragma once

// Byte compares over a block of bytes, in two forms with one interface: the
// plain 64-bit form, eight bytes in a word, which every target builds, and
// the SSE2 form, sixteen bytes, where the target has it. The stop search and
// the field split are written once over this interface; their tests run both
// forms against the byte loop.
//
// A form's Bytes holds a block; Equal gives each byte of a that equals its
// byte in b with its high bit set and every other byte with it clear; Mask
// gathers those high bits, bit i for byte i of the block.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace padloom::byteblocks {

struct WordBlocks {
    using Bytes = std::uint64_t;
    static constexpr std::size_t Size = 8;
    // The first byte must be the lowest of the word; other targets take the
    // byte loop.
    static constexpr bool Applies = std::endian::native == std::endian::little;

    static Bytes Load(const char* at) {
        Bytes word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    static constexpr Bytes Splat(char c) {
        return 0x0101010101010101u * static_cast<unsigned char>(c);
    }
    static Bytes Or(Bytes a, Bytes b) { return a | b; }
    // Exact: the low seven bits of each byte are added on their own, so no
    // carry reaches the next byte.
    static Bytes Equal(Bytes a, Bytes b) {
        constexpr Bytes Lows = 0x7F7F7F7F7F7F7F7Fu;
        const Bytes x = a ^ b;
        return ~(((x & Lows) + Lows) | x | Lows);
    }
    static bool Any(Bytes a) { return a != 0; }
    // The eight high bits gathered into the top byte by one multiplication:
    // each bit lands at its own place, with no carries between them.
    static std::uint64_t Mask(Bytes a) { return ((a >> 7) * 0x0102040810204080u) >> 56; }
};

#if defined(__SSE2__)

struct Sse2Blocks {
    using Bytes = __m128i;
    static constexpr std::size_t Size = 16;
    static constexpr bool Applies = true;

    static Bytes Load(const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    static Bytes Splat(char c) { return _mm_set1_epi8(c); }
    static Bytes Or(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
    static Bytes Equal(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
    static bool Any(Bytes a) { return _mm_movemask_epi8(a) != 0; }
    static std::uint64_t Mask(Bytes a) { return static_cast<unsigned>(_mm_movemask_epi8(a)); }
    // The bytes from low to high, unsigned, in one compare: those below low
    // wrap round to above high - low. Only this form has it: the keyword
    // scan, its one user, has the byte loop as its plain form.
    static Bytes InRange(Bytes a, char low, char high) {
        const __m128i offset = _mm_sub_epi8(a, _mm_set1_epi8(low));
        return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(high - low))),
                              offset);
    }
};

using FastBlocks = Sse2Blocks;

#else

using FastBlocks = WordBlocks;

#endif

}  // namespace padloom::byteblocks
