#pragma once

#include <algorithm>
#include <cstdlib>

namespace padloom::testing {

// How many random cases a property test runs: `full` natively, and the share
// PADLOOM_PROPERTY_SCALE gives (a fraction, such as 0.05) where every case
// costs more, as under emulation. At least one case runs.
inline int PropertyCases(int full) {
    static const double scale = [] {
        const char* text = std::getenv("PADLOOM_PROPERTY_SCALE");
        const double value = text != nullptr ? std::strtod(text, nullptr) : 1.0;
        return value > 0.0 && value <= 1.0 ? value : 1.0;
    }();
    return std::max(1, static_cast<int>(full * scale));
}

}  // namespace padloom::testing
