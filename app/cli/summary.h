#pragma once

#include <string>

#include "convert/conversionreport.h"

namespace padloom::cli {

// One line on what a conversion read, converted and passed over, without its
// line end:
//   "board.txt: 2098 lines read; 12 rectangles, 140 tracks, 6 arcs, 9 texts, 88 pads,
//    7 packages in 7 components; 2 lines passed over: 17, 933"
// Primitives left out for their layer follow the kinds when there are any
// ("; 3 primitives on unmapped layers"); after 20 passed-over line numbers
// the rest is counted ("..., 40 and 5 more").
std::string SummaryLine(const std::string& source, const ConversionReport& report);

}  // namespace padloom::cli
