#pragma once

#include <cstdint>
#include <limits>

namespace padloom {

// The extended real: GCC's x87 80-bit long double (64-bit significand).
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the extended real must be the x87 80-bit format");
static_assert(std::numeric_limits<double>::digits == 53);

// The integer format of ParseInteger / FormatInteger and the whole of RoundToWhole.
using Integer = std::int32_t;
using Whole = std::int64_t;

// 25.4 as the nearest extended real: significand 0xCB33333333333333, times 2^-59.
inline constexpr Extended LengthDivisor = 25.4L;

// Sets the x87 unit to 64-bit precision, round to nearest, every exception masked,
// and checks that it took (EExternal when not). Called at start-up and again after
// every arithmetic failure; StoreAsDouble and RoundToWhole call it before they raise.
void EstablishArithmetic();

// Stores an extended result as a double (the second rounding, ties to even).
// Raises EOverflow when the rounded magnitude exceeds the largest finite double.
double StoreAsDouble(Extended value);

// Drops the fraction towards zero; exact, never fails. -0.5 gives -0.
double TruncateToWhole(double value);
Extended TruncateToWhole(Extended value);

// Rounds to the nearest whole, halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -2.5 -> -2, 90.5 -> 90, 91.5 -> 92. Raises EInvalidOp outside -2^63 .. 2^63-1.
Whole RoundToWhole(Extended value);

}  // namespace padloom
