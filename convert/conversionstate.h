#pragma once

#include <cstdint>

#include "textio/arithmetic/extended.h"

namespace padloom {

// What one conversion carries from line to line; set up anew by every call.
struct ConversionState {
    // True from the first "Bauteil" line that reaches the marker test; never reset.
    bool InComponent = false;
    // The name of the next pad, counted across free and component pads.
    Integer PadNumber = 100;
    // The number of the last component block opened.
    Integer ComponentNumber = 0;
};

// Counts a 32-bit counter on by one, wrapping at the top instead of overflowing.
inline void CountOn(Integer& counter) {
    counter = static_cast<Integer>(static_cast<std::uint32_t>(counter) + 1u);
}

}  // namespace padloom
