#pragma once

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/pcbascii.h"

namespace padloom {

// A "Punkt" line: one pad record on layer 34 at (field 6, 7) with the sizes of
// fields 9, 10 and 12, all integer lengths, cut; named by PadNumber, which is
// then counted on. A pad has no layer field and is never passed over. Writes
// as it reads: a failing field leaves the kind line and the values before it.
//   2540 1270, sizes 1524 1524 813, first pad -> FP / 0 0 100 50 60 60 1 32 0 34 0 0 / 100
void ApplyPadRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out);

}  // namespace padloom
