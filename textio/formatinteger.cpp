/*
 * Turns integers into string text through a stack buffer, appending after whatever the string
 * holds.
 */
#include <cstdint>

#include "textio/numbers.h"

namespace padloom {

void AppendInteger(std::string& out, Integer value) {
    char text[IntegerTextCapacity];
    // The returned end bounds the range, so text needs no NUL.
    out.append(text, FormatIntegerInto(text, value));
}

std::string FormatInteger(Integer value) {
    std::string text;
    AppendInteger(text, value);
    return text;
}

}  // namespace padloom
