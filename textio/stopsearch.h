#pragma once

namespace padloom {

// The bytes that stop a run of line text: the two line-end bytes, and Ctrl-Z,
// which ends the text.
inline constexpr char LF = '\n';
inline constexpr char CR = '\r';
inline constexpr char CtrlZ = 26;

// The first LF, CR or Ctrl-Z in [from, end), or end: where LineReader's run of
// line text stops. The bytes read start at begin (at or before from); the
// search may look at them but never past end.
const char* FindStop(const char* begin, const char* from, const char* end);

// The same, byte by byte: the form every target builds, and the one FindStop is
// checked and measured against where it has a vector form.
const char* FindStopPlain(const char* from, const char* end);

}  // namespace padloom
