#pragma once

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/pcbascii.h"

namespace padloom {

// A "Linie" line: one track record from (field 6, 7) to (field 8, 9) with the
// width of field 10, all integer lengths, cut. The kind line is written first,
// then each value as soon as its field is read, so a failing field leaves the
// kind line and the values before it. Returns false, having taken fields 1-2
// only and written nothing, when the layer (field 2) lies outside the map.
//   layer 16, 2540 0 5080 2540, width 254 -> FT / 0 0 100 0 200 100 10 1 1 0 0
bool ApplyLineRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out);

}  // namespace padloom
