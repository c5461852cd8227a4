#include <cstdint>

#include "textio/digitwriter.h"
#include "textio/numbers.h"

namespace padloom {

char* FormatIntegerInto(char* out, Integer value) {
    // The magnitude in unsigned arithmetic, so -2147483648 has one too.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
    }
    return WriteDecimalDigits(out, magnitude);
}

void AppendInteger(std::string& out, Integer value) {
    char text[IntegerTextCapacity];
    out.append(text, FormatIntegerInto(text, value));
}

std::string FormatInteger(Integer value) {
    std::string text;
    AppendInteger(text, value);
    return text;
}

}  // namespace padloom
