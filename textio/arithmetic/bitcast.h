#pragma once

namespace padloom {

// std::bit_cast for every standard library the core is built with: the one of
// the WebAssembly toolchain has none, while every compiler has the builtin.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

}  // namespace padloom
