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

// Where the hex digits begin after "$", "x", "X", "0x" or "0X" at pos; 0 when
// no hex prefix stands there.
std::size_t HexStart(std::string_view text, std::size_t pos) {
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        return pos + 1;
    }
    if (pos + 1 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        return pos + 2;
    }
    return 0;
}

// The hex digits from `first` to the end, up to eight significant ones. The
// pattern is two's complement and negation wraps, as the sign is applied after
// the bits are read: "-$80000000" stays -2147483648.
Integer ReadHex(std::string_view text, std::size_t first, bool negative, std::string_view whole) {
    if (first == text.size()) {
        RejectInteger(whole);
    }
    std::uint32_t bits = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        // A ninth significant digit does not fit in 32 bits.
        if (digit < 0 || bits > 0x0FFFFFFFu) {
            RejectInteger(whole);
        }
        bits = bits << 4 | static_cast<std::uint32_t>(digit);
    }
    if (negative) {
        bits = 0u - bits;
    }
    return static_cast<Integer>(bits);
}

// The decimal digits from `first` to the end, within the 32-bit range.
Integer ReadDecimal(std::string_view text, std::size_t first, bool negative,
                    std::string_view whole) {
    if (first == text.size()) {
        RejectInteger(whole);
    }
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    // Held in 64 bits, the value cannot wrap before it is compared with the
    // limit after each digit: no division on the way.
    std::uint64_t magnitude = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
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

// Every form the short decimal does not cover: blanks, "+", hex, ten digits,
// a NUL, and every text that fails.
Integer ParseIntegerByRules(std::string_view whole) {
    std::string_view text = whole;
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
    if (const std::size_t hexStart = HexStart(text, pos); hexStart != 0) {
        return ReadHex(text, hexStart, negative, whole);
    }
    return ReadDecimal(text, pos, negative, whole);
}

}  // namespace

bool ReadShortDecimalPlain(std::string_view text, Integer& value) {
    const bool minus = !text.empty() && text[0] == '-';
    const std::size_t first = minus ? 1 : 0;
    if (text.size() <= first || text.size() - first > 9) {
        return false;
    }
    std::uint32_t magnitude = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) - '0';
        if (digit > 9) {
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    value = minus ? -static_cast<Integer>(magnitude) : static_cast<Integer>(magnitude);
    return true;
}

Integer ParseIntegerInFull(std::string_view text) {
    Integer value;
    if (ReadShortDecimalPlain(text, value)) {
        return value;  // nine digits
    }
    return ParseIntegerByRules(text);
}

}  // namespace padloom
