#pragma once

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/pcbascii.h"

namespace padloom {

// A "Torus" line: one arc record with the centre (field 6, 7), radius (8) and
// width (9), integer lengths cut, and the two angles (fields 11, 12, real),
// kept with their fractions. The width is read before the angles but written
// after them. Writes as it reads, like the line rule. Returns false, having
// taken fields 1-2 only and written nothing, when the layer lies outside the map.
//   layer 16, centre 2540 2540, radius 1270, width 254, angles 0 90
//     -> FA / 0 0 100 100 50 0 90 10 1 0 0
bool ApplyArcRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out);

}  // namespace padloom
