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
    const std::string_view whole = text;
    text = text.substr(0, text.find('\0'));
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
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    std::uint32_t magnitude = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            RejectInteger(whole);
        }
        const std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
        if (magnitude > (limit - digit) / 10) {
            RejectInteger(whole);
        }
        magnitude = magnitude * 10 + digit;
    }
    return static_cast<Integer>(negative ? 0u - magnitude : magnitude);
}

}  // namespace padloom
