#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace padloom {

// The decimal digits of a whole number, for the integer and the real
// formatters alike.

// "00" to "99": two digits per division by 100 instead of one per division by 10.
inline constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// 10^0 to 10^19, every power of ten a 64-bit whole holds: the digit count
// below, and the real reader's scaling of its digits.
inline constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The number of decimal digits, 1 for 0, without a loop: the bit length gives
// the count or one more, and one comparison tells which (1233 / 4096 is just
// above log10 2).
template <class Unsigned>
constexpr int DecimalDigitCount(Unsigned value) {
    static_assert(std::is_unsigned_v<Unsigned>);
    // An odd value has the same count (no power of ten is odd but 1), and no zero.
    const Unsigned odd = value | 1u;
    const int guess = (std::bit_width(odd) * 1233) >> 12;
    return guess + 1 - static_cast<int>(odd < PowersOfTen[static_cast<std::size_t>(guess)]);
}

// The guess and its one comparison where the count changes: at every power
// of ten and the whole just below it.
static_assert([] {
    for (std::size_t digits = 1; digits < PowersOfTen.size(); ++digits) {
        if (DecimalDigitCount(PowersOfTen[digits]) != static_cast<int>(digits) + 1 ||
            DecimalDigitCount(PowersOfTen[digits] - 1) != static_cast<int>(digits)) {
            return false;
        }
    }
    return DecimalDigitCount(std::uint64_t{0}) == 1 && DecimalDigitCount(~std::uint64_t{0}) == 20;
}());

// Writes the digits of the value at out, filled in from the back; gives the
// end of the text. Always inline: a number token is a few instructions once
// the digits are written where it is, and the call cost as much (measured
// with bench/instructions; an -O2 build left it out of line).
template <class Unsigned>
[[gnu::always_inline]] inline char* WriteDecimalDigits(char* out, Unsigned value) {
    // Lengths and layers have one to four digits: those without a loop.
    if (value < 100) {
        if (value < 10) {
            *out = static_cast<char>('0' + value);
            return out + 1;
        }
        std::memcpy(out, &DigitPairs[static_cast<std::size_t>(2 * value)], 2);
        return out + 2;
    }
    if (value < 10000) {
        const auto high = static_cast<std::uint32_t>(value) / 100;
        const auto low = static_cast<std::uint32_t>(value) - high * 100;
        if (high < 10) {
            *out++ = static_cast<char>('0' + high);
        } else {
            std::memcpy(out, &DigitPairs[2 * high], 2);
            out += 2;
        }
        std::memcpy(out, &DigitPairs[2 * low], 2);
        return out + 2;
    }
    char* const end = out + DecimalDigitCount(value);
    char* first = end;
    while (value >= 100) {
        first -= 2;
        std::memcpy(first, &DigitPairs[static_cast<std::size_t>(2 * (value % 100))], 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(first - 2, &DigitPairs[static_cast<std::size_t>(2 * value)], 2);
    } else {
        first[-1] = static_cast<char>('0' + value);
    }
    return end;
}

}  // namespace padloom
