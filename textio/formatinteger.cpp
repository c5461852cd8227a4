#include <cstdint>

#include "textio/numbers.h"

namespace padloom {

void AppendInteger(std::string& out, Integer value) {
    char buffer[12];
    char* first = buffer + sizeof buffer;
    // The magnitude in unsigned arithmetic, so -2147483648 has one too.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--first = '-';
    }
    out.append(first, buffer + sizeof buffer);
}

std::string FormatInteger(Integer value) {
    std::string text;
    AppendInteger(text, value);
    return text;
}

}  // namespace padloom
