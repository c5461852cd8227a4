#pragma once

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/pcbascii.h"

namespace padloom {

// A "Text" line: one string record at (field 6, 7: real, cut) with the height
// of field 9 (integer, cut), the rotation of field 17 (real, rounded to a
// whole, halves to even) and the string of field 8, unchanged. The kind line
// is written before x and y are read; their values follow once the string is
// taken. Returns false, having taken fields 1-2 only and written nothing, when
// the layer lies outside the map; otherwise the line holds its rest after
// field 17 (the string is not part of it).
//   layer 16, at 254 508, "R1", height 1270, rotation 90.5
//     -> FS / 0 0 10 20 50 90 0 1 1 0 0 0 0 8 1 / R1
bool ApplyTextRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out);

}  // namespace padloom
