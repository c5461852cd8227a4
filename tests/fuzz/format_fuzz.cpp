// FormatReal on arbitrary finite doubles: the text is in the exact form the
// rule lays down, ParseReal reads it back, and the value read writes the same
// text again; the double overload of FormatRealInto writes the same text as the
// extended FormatReal. The digits are checked against glibc's correctly rounded 18
// significant digits, rounded to 15 by the 16th digit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/arithmetic/extended.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace {

struct Digits {
    std::string digits;  // d1..dk, no trailing zeros
    int exponent;        // X: the value is 0.d1..dk times 10^X
    bool nearHalf;       // digits 16 to 18 lie within one of 500
};

// The reference: 18 digits ties-to-even from printf, then the 16th digit decides.
Digits Reference(double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17e", magnitude);  // d.ddddddddddddddddde±x
    std::string n = std::string(1, text[0]) + std::string(text + 2, 17);
    int exponent = std::atoi(std::strchr(text, 'e') + 1) + 1;
    const int tail = std::atoi(n.substr(15, 3).c_str());
    Digits result{n.substr(0, 15), exponent, tail >= 499 && tail <= 501};
    if (n[15] >= '5') {
        int i = 14;
        while (i >= 0 && result.digits[i] == '9')
            result.digits[i--] = '0';
        if (i < 0) {
            result.digits.insert(result.digits.begin(), '1');
            result.digits.pop_back();
            ++result.exponent;
        } else {
            ++result.digits[i];
        }
    }
    while (result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Lays the digits out in the three forms: E form, leading "0.", plain digits.
std::string Layout(bool negative, const Digits& d) {
    std::string text = negative ? "-" : "";
    const int k = static_cast<int>(d.digits.size());
    const int x = d.exponent;
    if (x > 15 || x < -3) {
        text += d.digits[0];
        if (k > 1)
            text += "." + d.digits.substr(1);
        text += "E" + std::to_string(x - 1);
    } else if (x <= 0) {
        text += "0." + std::string(-x, '0') + d.digits;
    } else {
        text += d.digits.substr(0, std::min(k, x));
        if (k < x)
            text += std::string(x - k, '0');
        if (k > x)
            text += "." + d.digits.substr(x);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != sizeof(double))
        return -1;  // keeps only 8-byte inputs in the corpus
    double value;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value))
        return 0;

    const std::string written = padloom::FormatReal(value);
    char text[padloom::RealTextCapacity];
    if (std::string(text, padloom::FormatRealInto(text, value)) != written)
        std::abort();
    if (value == 0) {
        if (written != "0")
            std::abort();
    } else {
        const Digits reference = Reference(std::fabs(value));
        if (written != Layout(std::signbit(value), reference) && !reference.nearHalf)
            std::abort();
    }
    padloom::Extended again;
    try {
        again = padloom::ParseReal(written);
    } catch (const padloom::EConvertError&) {
        std::abort();
    }
    if (padloom::FormatReal(again) != written)
        std::abort();
    return 0;
}
