#pragma once

#include <cstdint>

#include "textio/arithmetic/extended.h"

// The extended real taken apart and put together again, for the number rules.
namespace padloom {

__extension__ typedef unsigned __int128 Wide;

// A finite value as significand x 2^exponent (significand zero for a zero).
struct ExtendedParts {
    bool negative;
    std::uint64_t significand;
    int exponent;
};
ExtendedParts Unpack(Extended value);

// (magnitude + sticky) x 2^exponent rounded to the extended real, to nearest with
// ties to even; sticky stands for something more, smaller than magnitude's last
// bit, and so only breaks ties. It is allowed only with a magnitude of more than
// 64 bits (std::invalid_argument otherwise): below that its size would matter.
// An infinity when the value is beyond the range.
//   (3, -2) -> 0.75   (2^64 + 1, 0) -> 2^64   (2^64 + 1, 0, sticky) -> 2^64 + 2
Extended RoundToExtended(bool negative, Wide magnitude, int exponent, bool sticky);

// The number of significant bits: 0 -> 0, 1 -> 1, 2^64 -> 65.
int BitLength(Wide value);

}  // namespace padloom
