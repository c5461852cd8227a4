// ParseInteger and ParseReal on arbitrary text: they accept or raise
// EConvertError, nothing else; what they accept survives a trip through the
// matching Format rule unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace {

// The largest finite extended real with 15 digits: a text above it is beyond
// the range, so formatting a value near the top may round out of it.
constexpr padloom::Extended kLargestFifteenDigits =
    padloom::Extended::FromBits(0x7FFE, 0xFFFFFFFFFFFF9518);  // 1.18973149535723E4932

void CheckInteger(std::string_view text) {
    padloom::Integer value;
    try {
        value = padloom::ParseInteger(text);
    } catch (const padloom::EConvertError&) {
        return;
    }
    const std::string written = padloom::FormatInteger(value);
    if (padloom::ParseInteger(written) != value)
        std::abort();
}

void CheckReal(std::string_view text) {
    padloom::Extended value;
    try {
        value = padloom::ParseReal(text);
    } catch (const padloom::EConvertError&) {
        return;
    }
    if (value != value || value - value != 0)
        std::abort();  // no NaN, no infinity
    const std::string written = padloom::FormatReal(value);
    padloom::Extended again;
    try {
        again = padloom::ParseReal(written);
    } catch (const padloom::EConvertError&) {
        if (value < kLargestFifteenDigits && value > -kLargestFifteenDigits)
            std::abort();
        return;
    }
    if (padloom::FormatReal(again) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the decimal mark, so "," is exercised as well.
    if (size == 0)
        return 0;
    padloom::SetDecimalMark(data[0] & 1 ? ',' : '.');
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckInteger(text);
    CheckReal(text);
    return 0;
}
