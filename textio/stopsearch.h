#pragma once

#include <cstddef>
#include <cstdint>

namespace padloom {

// The bytes that stop a run of line text: the two line-end bytes, and Ctrl-Z,
// which ends the text.
inline constexpr char LF = '\n';
inline constexpr char CR = '\r';
inline constexpr char CtrlZ = 26;

// The LF, CR and Ctrl-Z among the StopMaskBytes bytes at `at`, where
// LineReader's runs of line text stop: bit i for at[i]. Every one of those
// bytes must be readable.
//   "ab\r\n" followed by 60 'x' -> 0b1100
inline constexpr std::size_t StopMaskBytes = 64;
std::uint64_t StopMask(const char* at);
// The stop masks of the two halves of the 2 * StopMaskBytes bytes at `at` (a
// block as the line reader reads it) into masks[0] and masks[1]; true when
// one of the stops is a Ctrl-Z.
bool BlockStops(const char* at, std::uint64_t* masks);

// The same, byte by byte: the form every target builds, and the one StopMask is
// checked and measured against.
std::uint64_t StopMaskPlain(const char* at);

// StopMask and BlockStops in one form of textio/byteblocks.h: the plain
// 64-bit form (WordBlocks) everywhere, the SSE2 form (Sse2Blocks) where the
// target has it. StopMask and BlockStops are the fastest form the target has.
template <class Blocks>
std::uint64_t StopMaskWith(const char* at);
template <class Blocks>
bool BlockStopsWith(const char* at, std::uint64_t* masks);

}  // namespace padloom
