#pragma once

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/pcbascii.h"

namespace padloom {

// A "Gehaeuse" line in the component section: opens a component block. Counts
// ComponentNumber on, writes "COMP", the designator "$<number>", the
// component's values line at (field 6, 7: integer, cut) with the literal
// "0.000", and two "CS" string records at the same place, height 60, layer 17,
// with the rotation of field 11 (real, rounded to a whole) and an empty string.
// The block stays open; the driver writes its "ENDCOMP".
//   5080 2540, rotation 180, first package -> COMP / $1 /
//     0 0 200 100 1 1 0 0 0 0 0 0.000 1 1 / CS / 0 0 200 100 60 180 0 1 17 0 0 0 0 8 1 / (empty) /
//     CS / ...
void ApplyPackageRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out);

}  // namespace padloom
