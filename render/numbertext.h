#pragma once

#include <cstddef>

namespace padloom {

// Numbers as text in the "C" locale's form, whatever the user's settings, one
// implementation per standard library: on <charconv> where it converts reals,
// on the C library otherwise (the WebAssembly toolchain's).

// The longest text ShortestText writes.
inline constexpr std::size_t ShortestTextMax = 32;

// The shortest text that reads back as the same double, fixed or with an
// exponent, whichever is shorter (fixed when they tie), as std::to_chars
// writes it: 0.1 -> "0.1", 1e+22 -> "1e+22", 1000 -> "1000", -2.5 -> "-2.5".
// Gives the length written to buffer (at least ShortestTextMax bytes).
std::size_t ShortestText(char* buffer, double value);

// Reads the whole of [begin, end) as a decimal real with "." as its mark: an
// optional "-", digits with an optional point, an optional exponent; no "+"
// in front, no blanks, no hexadecimal, no "inf" or "nan". False for anything
// else and for a value beyond the double's range.
bool ReadDecimal(const char* begin, const char* end, double& value);

}  // namespace padloom
