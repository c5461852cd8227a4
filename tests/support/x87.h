#pragma once

// The x87 unit's long double and the software extended real hold the same
// 80-bit format, so a value crosses over bit for bit: the oracle tests and the
// extended_fuzz target compare the two through these. Only where long double
// is that format (their CMakeLists check).
#include <cstdint>
#include <cstring>
#include <limits>

#include "textio/arithmetic/extended.h"

static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::max_exponent == 16384);

namespace padloom {

inline long double ToHardware(Extended value) {
    long double hardware = 0;
    const std::uint64_t significand = value.Significand();
    const std::uint16_t signAndExponent = value.SignAndExponent();
    std::memcpy(&hardware, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&hardware) + 8, &signAndExponent, 2);
    return hardware;
}

inline Extended FromHardware(long double hardware) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &hardware, 8);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&hardware) + 8, 2);
    return Extended::FromBits(signAndExponent, significand);
}

// The x87 unit leaves the sign of a NaN and its payload to the operation; any
// NaN matches any NaN, everything else bit for bit.
inline bool Agree(Extended software, long double hardware) {
    const Extended other = FromHardware(hardware);
    return software.IsNaN() ? other.IsNaN() : software.SameBits(other);
}

}  // namespace padloom
