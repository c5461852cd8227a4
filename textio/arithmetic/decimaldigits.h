#pragma once

#include <cstdint>

#include "textio/arithmetic/extended.h"

namespace padloom {

// A magnitude rounded to 18 significant digits: digits x 10^(exponent - 18),
// 10^17 <= digits < 10^18, so that 10^(exponent-1) <= the magnitude < 10^exponent.
struct Rounded18 {
    std::uint64_t digits;
    int exponent;
};

// The 18-digit decimal nearest a positive finite extended real, ties to even;
// a carry to 10^18 gives 10^17 and one more in the exponent. A zero, a negative
// value, an infinity or a NaN is refused with std::invalid_argument.
//   12.5 -> {125000000000000000, 2}   0.1 (the double) -> {100000000000000006, 0}
//   2^-16445 -> {364519953188247460, -4950}   10^18 - 0.5 -> {100000000000000000, 19}
Rounded18 RoundTo18Digits(Extended magnitude);

}  // namespace padloom
