#include <array>
#include <cstdint>
#include <cstring>

#include "textio/numbers.h"

namespace padloom {
namespace {

// The number of decimal digits of a magnitude; lengths have a few.
int DigitCount(std::uint32_t magnitude) {
    if (magnitude < 100) {
        return magnitude < 10 ? 1 : 2;
    }
    if (magnitude < 10000) {
        return magnitude < 1000 ? 3 : 4;
    }
    int count = 5;
    for (std::uint32_t bound = 100000; count < 10 && magnitude >= bound; bound *= 10) {
        ++count;
    }
    return count;
}

// "00" to "99": two digits at a time halve the divisions.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Fills the digits of the magnitude in from the back, ending at end.
void WriteDigitsBefore(char* end, std::uint32_t magnitude) {
    while (magnitude >= 100) {
        end -= 2;
        std::memcpy(end, &DigitPairs[2 * (magnitude % 100)], 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        std::memcpy(end - 2, &DigitPairs[2 * magnitude], 2);
    } else {
        end[-1] = static_cast<char>('0' + magnitude);
    }
}

}  // namespace

char* FormatIntegerInto(char* out, Integer value) {
    // The magnitude in unsigned arithmetic, so -2147483648 has one too.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
    }
    char* const end = out + DigitCount(magnitude);
    WriteDigitsBefore(end, magnitude);
    return end;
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
