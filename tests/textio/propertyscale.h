#pragma once

#include <cstdlib>

namespace padloom {

// How many random cases a property test runs: its normal count times the factor
// in PADLOOM_PROPERTY_SCALE (for instance 0.05 under an emulator), at least one.
//   PropertyCount(1000000) -> 1000000, or 50000 with PADLOOM_PROPERTY_SCALE=0.05
inline int PropertyCount(int normal) {
    static const double scale = [] {
        const char* text = std::getenv("PADLOOM_PROPERTY_SCALE");
        const double factor = text != nullptr ? std::atof(text) : 1.0;
        return factor > 0 ? factor : 1.0;
    }();
    const double count = normal * scale;
    return count < 1 ? 1 : static_cast<int>(count);
}

}  // namespace padloom
