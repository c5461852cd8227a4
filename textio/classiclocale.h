#pragma once

#include <cstddef>

namespace padloom {

// The C library's exact text conversions of the extended real, in the "C"
// locale: the process locale, which the window toolkit sets from the
// environment, must never decide how a number is read or written.

// The value of a decimal text ("123e-4"), rounded to nearest with ties to even;
// an infinity when it lies beyond the range.
long double ClassicTextToReal(const char* text);

// The value in the form "%.17Le" (d.ddddddddddddddddde[+-]x), correctly rounded.
void ClassicRealToText(long double value, char* text, std::size_t size);

}  // namespace padloom
