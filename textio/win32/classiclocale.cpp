// mingw-w64's own conversions of the 80-bit long double: correctly rounded,
// and, since nothing in the program calls setlocale, always with ".".
#include "textio/classiclocale.h"

#include <stdio.h>
#include <stdlib.h>

namespace padloom {

long double ClassicTextToReal(const char* text) {
    return __mingw_strtold(text, nullptr);
}

void ClassicRealToText(long double value, char* text, std::size_t size) {
    __mingw_snprintf(text, size, "%.17Le", value);
}

}  // namespace padloom
