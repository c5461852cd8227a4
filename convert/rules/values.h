#pragma once

#include <cstdint>
#include <string_view>

#include "textio/arithmetic/extended.h"
#include "textio/numbers.h"

namespace padloom {

// The value computations of the primitive rules. A length is divided by
// LengthDivisor in extended precision; what happens to the quotient then
// depends on where it goes. Each may raise EOverflow or EInvalidOp.

// A field read with ParseInteger, taken exactly as an extended real.
// Raises EConvertError "'<field>' is not a valid integer value".
Extended IntegerValue(std::string_view field);

// The quotient stored as a double, then cut towards zero:
//   254 -> 10   126 -> 4   -30 -> -1   -10 -> -0 (written "0")   12.7 -> 0
double CutLength(Extended dividend);

// The cut length of a field read with ParseInteger, when it is only written:
// 10n / 254 cut towards zero is the same whole as CutLength gives, since the
// exact quotient is either whole or at least 1/127 away from the next whole.
// It is computed as 5n / 127, the same quotient with a cheaper division.
// A negative zero comes out as 0, which is how FormatReal writes it anyway.
//   254 -> 10   126 -> 4   -30 -> -1   -10 -> 0
inline Integer CutIntegerLength(std::string_view field) {
    return static_cast<Integer>(std::int64_t{ParseInteger(field)} * 5 / 127);
}

// The extended quotient rounded to the nearest whole, halves to even, with no
// double between (only a rectangle's extents): 126 -> 5   38 -> 1   39 -> 2
double RoundedLength(Extended dividend);

// An arc angle: neither divided nor cut, only stored as a double. 45.5 -> 45.5
double Angle(Extended value);

// A text or package rotation, rounded to a whole as delivered: 90.5 -> 90,
// 91.5 -> 92. Raises EInvalidOp beyond the 64-bit whole range ("1e19").
double Rotation(Extended value);

// Two stored values added in extended precision, the sum stored as a double.
double Sum(double a, double b);
// The same, always through the extended real: what Sum is checked against.
double SumPlain(double a, double b);

// The PCB layer of a listing layer: 2 -> 16, 16 -> 1, 20 -> 17, 21 -> 17.
// False for every other layer, whose line is passed over.
inline bool MapLayer(Integer listingLayer, double& pcbLayer) {
    switch (listingLayer) {
        case 2:
            pcbLayer = 16;
            return true;
        case 16:
            pcbLayer = 1;
            return true;
        case 20:
        case 21:
            pcbLayer = 17;
            return true;
        default:
            return false;
    }
}

// The width of each of a rectangle's four tracks, written as it stands.
inline constexpr Integer RectangleTrackWidth = 6;

}  // namespace padloom
