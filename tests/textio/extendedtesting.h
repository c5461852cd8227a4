#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "textio/arithmetic/extended.h"

namespace padloom {

// The exact bits of an extended real, sign and exponent first: "3FFF8000000000000000" is 1.
inline std::string Bits(Extended value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 3; i >= 0; --i) {
        text += hex[(value.SignAndExponent() >> (4 * i)) & 15];
    }
    for (int i = 15; i >= 0; --i) {
        text += hex[(value.Significand() >> (4 * i)) & 15];
    }
    return text;
}

// How test failures show an extended real.
inline void PrintTo(Extended value, std::ostream* out) {
    *out << Bits(value);
}

// significand x 2^exponent, which must fit the format exactly: how tests write
// values the compiler would round differently on every platform.
//   Scaled(0xCB33333333333333, -59) is LengthDivisor   Scaled(1, -16445) the smallest
inline Extended Scaled(std::uint64_t significand, int exponent) {
    return Extended::FromScaled(false, significand, exponent);
}

inline constexpr Extended LargestExtended = Extended::FromBits(0x7FFE, ~std::uint64_t{0});
inline constexpr Extended SmallestExtended = Extended::FromBits(0, 1);

}  // namespace padloom
