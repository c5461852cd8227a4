#include <cstdint>
#include <string>

#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {

namespace {

[[noreturn]] void RejectInteger(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    throw EConvertError(std::move(message));
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Integer ParseInteger(std::string_view text) {
    // The common field: an optional "-" and one to nine plain digits, which
    // cannot leave the range. Anything else takes the full rules below.
    {
        const bool minus = !text.empty() && text[0] == '-';
        const std::size_t first = minus ? 1 : 0;
        if (text.size() > first && text.size() - first <= 9) {
            std::uint32_t value = 0;
            std::size_t i = first;
            for (; i < text.size(); ++i) {
                const auto digit =
                    static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) - '0';
                if (digit > 9) {
                    break;
                }
                value = value * 10 + digit;
            }
            if (i == text.size()) {
                return minus ? -static_cast<Integer>(value) : static_cast<Integer>(value);
            }
        }
    }
    const std::string_view whole = text;
    // A NUL ends the text. Fields are a few bytes: a plain loop is cheaper
    // than a call to memchr.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            text = text.substr(0, i);
            break;
        }
    }
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    std::size_t hexStart = 0;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hexStart = pos + 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hexStart = pos + 2;
    }
    if (hexStart != 0) {
        if (hexStart == text.size()) {
            RejectInteger(whole);
        }
        std::uint32_t bits = 0;
        for (std::size_t i = hexStart; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            // A ninth significant digit does not fit in 32 bits.
            if (digit < 0 || bits > 0x0FFFFFFFu) {
                RejectInteger(whole);
            }
            bits = bits << 4 | static_cast<std::uint32_t>(digit);
        }
        // The pattern is two's complement and negation wraps, as the sign is applied
        // after the bits are read: "-$80000000" stays -2147483648.
        if (negative) {
            bits = 0u - bits;
        }
        return static_cast<Integer>(bits);
    }

    if (pos == text.size()) {
        RejectInteger(whole);
    }
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    // Held in 64 bits, the value cannot wrap before it is compared with the
    // limit after each digit: no division on the way.
    std::uint64_t magnitude = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            RejectInteger(whole);
        }
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) {
            RejectInteger(whole);
        }
    }
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<Integer>(negative ? 0u - bits : bits);
}

}  // namespace padloom
