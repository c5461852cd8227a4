#pragma once

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/pcbascii.h"

namespace padloom {

// A "Rechteck" line: an outline of four track records, width 6, going from the
// corner (field 6, 7: real, cut) up by the extent in y (field 9), across by the
// extent in x (field 8; both integer, rounded), down and back. Every field is
// read before anything is written, so a failing field leaves nothing behind.
// Returns false, having taken fields 1-2 only and written nothing, when the
// layer (field 2) lies outside the layer map; otherwise the line holds its
// rest after field 9.
//   layer 20, corner 254 508, extents 127 254 -> FT 0 0 10 20 10 30 6 17 1 0 0,
//   FT 0 0 10 30 15 30 ..., FT 0 0 15 30 15 20 ..., FT 0 0 15 20 10 20 ...
bool ApplyRectangleRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out);

}  // namespace padloom
