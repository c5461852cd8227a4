// On the C library: its printf and strtod convert exactly and, in the
// WebAssembly toolchain's C library, know no locale but "C".
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/numbertext.h"

namespace padloom {

namespace {

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The significant digits of a value that some whole number m below 10^15
// over 10^k (k up to 8) gives back exactly: both are exact doubles and the
// division rounds correctly, and no other decimal that short lies as close.
// The fewest decimals k give the fewest digits. Most numbers of a board are
// such; false for the others.
bool ShortDigits(double value, std::string& digits, int& exponent) {
    const double magnitude = std::abs(value);
    for (int k = 0; k <= 8; ++k) {
        const double whole = std::nearbyint(magnitude * PowersOfTen[k]);
        if (whole >= 1e15) {
            return false;
        }
        if (whole / PowersOfTen[k] == magnitude && whole != 0) {
            digits = std::to_string(static_cast<std::uint64_t>(whole));
            exponent = static_cast<int>(digits.size()) - 1 - k;
            while (digits.size() > 1 && digits.back() == '0') {
                digits.pop_back();
            }
            return true;
        }
    }
    return false;
}

// Any other value: printf rounds correctly, so the first precision that reads
// back is the shortest and closest text. 15 digits first tells which end to
// search from.
void LongDigits(double value, std::string& digits, int& exponent) {
    char scientific[40];
    const auto readsBack = [&](int precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        return std::strtod(scientific, nullptr) == value;
    };
    if (readsBack(14)) {
        // Ends at 14 at the latest, which reads back.
        for (int precision = 0; !readsBack(precision); ++precision) {
        }
    } else if (!readsBack(15)) {
        readsBack(16);
    }
    // "-d.ddde-XX" into its digits and exponent.
    const char* p = scientific + (scientific[0] == '-' ? 1 : 0);
    digits.clear();
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            digits += *p;
        }
    }
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

// "e+05", "e-12", "e+308": a sign and at least two digits. Written by hand,
// as printf costs the picture a tenth of its time here.
std::string ExponentText(int exponent) {
    std::string text = exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100) {
        text += static_cast<char>('0' + magnitude / 100);
    }
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

}  // namespace

std::size_t ShortestText(char* buffer, double value) {
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                             : (value < 0 ? "-inf" : "inf");
        std::strcpy(buffer, text);
        return std::strlen(text);
    }
    if (value == 0) {
        std::strcpy(buffer, std::signbit(value) ? "-0" : "0");
        return std::strlen(buffer);
    }
    std::string sign = std::signbit(value) ? "-" : "";
    std::string digits;
    int exponent = 0;
    if (!ShortDigits(value, digits, exponent)) {
        LongDigits(value, digits, exponent);
    }
    const int count = static_cast<int>(digits.size());

    std::string withExponent = sign + digits[0];
    if (count > 1) {
        withExponent += '.' + digits.substr(1);
    }
    withExponent += ExponentText(exponent);

    std::string fixed = sign;
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number: of the texts that long, the exact one (the fewest
        // digits padded with zeros would read back too, but lie further off).
        if (std::abs(value) < 9007199254740992.0) {
            fixed += std::to_string(static_cast<std::uint64_t>(std::abs(value)));
        } else {
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", std::abs(value));
            fixed += whole;
        }
    } else {
        fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' +
                 digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string& shorter = fixed.size() <= withExponent.size() ? fixed : withExponent;
    if (shorter.size() > ShortestTextMax) {
        // Never for a double: 17 digits and an exponent fit.
        return 0;
    }
    std::memcpy(buffer, shorter.data(), shorter.size());
    return shorter.size();
}

namespace {

// The common case without strtod: up to 15 digits with an optional point and
// no exponent. The digits make a whole number below 2^53 and the divisor a
// power of ten up to 1e22, both exact doubles, so the one division rounds
// correctly, as strtod does. False when the text is not of that form.
bool ReadShortDecimal(const char* begin, const char* end, double& value) {
    const char* p = begin;
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t whole = 0;
    int digits = 0;
    int fraction = -1;  // digits after the point, once there is one
    for (; p != end; ++p) {
        if (*p >= '0' && *p <= '9') {
            whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
            ++digits;
            fraction += fraction >= 0 ? 1 : 0;
        } else if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15) {
        return false;
    }
    const double magnitude = static_cast<double>(whole) / PowersOfTen[fraction < 0 ? 0 : fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool ReadDecimal(const char* begin, const char* end, double& value) {
    if (ReadShortDecimal(begin, end, value)) {
        return true;
    }
    // strtod also takes blanks, "+", hexadecimal, "inf" and "nan": only the
    // characters of a decimal real pass, with a digit or point first.
    const std::string text(begin, end);
    std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first == text.size() || (text[first] != '.' && (text[first] < '0' || text[first] > '9'))) {
        return false;
    }
    if (text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return false;
    }
    errno = 0;
    char* stop = nullptr;
    const double parsed = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) {
        return false;
    }
    // Beyond the range: an infinity, or nothing left of a number that was not zero.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace padloom
