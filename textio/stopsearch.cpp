#include "textio/stopsearch.h"

#include <bit>
#include <cstring>

#include "textio/byteblocks.h"

namespace padloom {

namespace {

bool IsStop(char c) {
    return c == LF || c == CR || c == CtrlZ;
}

// LF and Ctrl-Z differ in one bit: with it set in every byte they both read
// as Ctrl-Z and no other byte does, so two compares find all three stops; a
// third tells the Ctrl-Z apart.
constexpr char StopFold = LF ^ CtrlZ;
static_assert(std::has_single_bit(static_cast<unsigned char>(StopFold)) && (LF | StopFold) == CtrlZ,
              "LF and Ctrl-Z are found in one compare");

// The stops of one block of the form, its Ctrl-Z bytes gathered into ctrlZ.
template <class Blocks>
std::uint64_t StopsOfBlock(const char* at, typename Blocks::Bytes& ctrlZ) {
    const auto block = Blocks::Load(at);
    const auto lfOrCtrlZ =
        Blocks::Equal(Blocks::Or(block, Blocks::Splat(StopFold)), Blocks::Splat(CtrlZ));
    ctrlZ = Blocks::Or(ctrlZ, Blocks::Equal(block, Blocks::Splat(CtrlZ)));
    return Blocks::Mask(Blocks::Or(lfOrCtrlZ, Blocks::Equal(block, Blocks::Splat(CR))));
}

// The stops of StopMaskBytes bytes, a block at a time. Always inline: called
// once per window, its call would cost as much as a block's step. Unrolled:
// an -O2 build kept the loop, which cost a line 14 instructions
// (bench/instructions).
template <class Blocks>
[[gnu::always_inline]] inline std::uint64_t WindowStops(const char* at,
                                                        typename Blocks::Bytes& ctrlZ) {
    std::uint64_t mask = 0;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < StopMaskBytes; i += Blocks::Size) {
        mask |= StopsOfBlock<Blocks>(at + i, ctrlZ) << i;
    }
    return mask;
}

}  // namespace

std::uint64_t StopMaskPlain(const char* at) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < StopMaskBytes; ++i) {
        mask |= static_cast<std::uint64_t>(IsStop(at[i])) << i;
    }
    return mask;
}

namespace {

template <class Blocks>
[[gnu::always_inline]] inline bool HalvesStops(const char* at, std::uint64_t* masks) {
    if constexpr (!Blocks::Applies) {
        masks[0] = StopMaskPlain(at);
        masks[1] = StopMaskPlain(at + StopMaskBytes);
        return std::memchr(at, CtrlZ, 2 * StopMaskBytes) != nullptr;
    } else {
        typename Blocks::Bytes ctrlZ{};
        masks[0] = WindowStops<Blocks>(at, ctrlZ);
        masks[1] = WindowStops<Blocks>(at + StopMaskBytes, ctrlZ);
        return Blocks::Any(ctrlZ);
    }
}

template <class Blocks>
[[gnu::always_inline]] inline std::uint64_t WindowMask(const char* at) {
    if constexpr (!Blocks::Applies) {
        return StopMaskPlain(at);
    } else {
        typename Blocks::Bytes unused{};
        return WindowStops<Blocks>(at, unused);
    }
}

}  // namespace

template <class Blocks>
bool BlockStopsWith(const char* at, std::uint64_t* masks) {
    return HalvesStops<Blocks>(at, masks);
}

template <class Blocks>
std::uint64_t StopMaskWith(const char* at) {
    return WindowMask<Blocks>(at);
}

template bool BlockStopsWith<byteblocks::WordBlocks>(const char*, std::uint64_t*);
template std::uint64_t StopMaskWith<byteblocks::WordBlocks>(const char*);
#if defined(__SSE2__)
template bool BlockStopsWith<byteblocks::Sse2Blocks>(const char*, std::uint64_t*);
template std::uint64_t StopMaskWith<byteblocks::Sse2Blocks>(const char*);
#endif

bool BlockStops(const char* at, std::uint64_t* masks) {
    return HalvesStops<byteblocks::FastBlocks>(at, masks);
}

std::uint64_t StopMask(const char* at) {
    return WindowMask<byteblocks::FastBlocks>(at);
}

}  // namespace padloom
