// On the C library: its printf and strtod convert exactly and, in the
// WebAssembly toolchain's C library, know no locale but "C".
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/numbertext.h"

namespace padloom {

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
    // The fewest significant digits that read back as the value: printf
    // rounds correctly, so the first precision that does is the shortest and
    // closest text.
    char scientific[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision, value);
        if (std::strtod(scientific, nullptr) == value) {
            break;
        }
    }
    // "-d.ddde-XX" into its sign, digits and exponent.
    const char* p = scientific;
    std::string sign;
    if (*p == '-') {
        sign = "-";
        ++p;
    }
    std::string digits;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            digits += *p;
        }
    }
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int count = static_cast<int>(digits.size());

    std::string withExponent = sign + digits[0];
    if (count > 1) {
        withExponent += '.' + digits.substr(1);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    withExponent += tail;

    std::string fixed = sign;
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number: of the texts that long, the exact one (the fewest
        // digits padded with zeros would read back too, but lie further off).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::abs(value));
        fixed += whole;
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

bool ReadDecimal(const char* begin, const char* end, double& value) {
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
