// The software extended real against the x87 unit on fuzzed operands. The first
// byte picks the operation, the rest are operands as the 80-bit format's ten
// bytes (significand, then sign and exponent), two doubles, or a text:
//   0-3  a + b, a - b, a * b, a / b             (two extended reals)
//   4    StoreAsDouble, TruncateToWhole, RoundToWhole of a
//   5    the sum of two doubles, stored as a double
//   6    ParseReal of the text, when it accepts it, against strtold
//   7    the 18-digit rounding of |a| against printf's %.17Le
// Built only where long double is the x87 format.
#include <fenv.h>
#include <locale.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/x87.h"
#include "textio/arithmetic/decimaldigits.h"
#include "textio/arithmetic/extended.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace {

using padloom::Extended;
using padloom::FromHardware;
using padloom::ToHardware;

// Ten bytes as a value of the format; the leading bit is made to match the
// exponent: only those encodings are values (FromBits refuses the others).
Extended Operand(const std::uint8_t* bytes) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    constexpr std::uint64_t Leading = std::uint64_t{1} << 63;
    significand = (signAndExponent & 0x7FFF) == 0 ? significand & ~Leading : significand | Leading;
    return Extended::FromBits(signAndExponent, significand);
}

void MustAgree(Extended software, long double hardware) {
    if (!padloom::Agree(software, hardware))
        std::abort();
}

// What storing as a double gives: the double's bits, or an overflow, or a NaN.
struct Outcome {
    int kind;  // 0 a double, 1 an overflow, 2 a NaN
    std::uint64_t bits;
    bool operator==(const Outcome&) const = default;
};

Outcome Stored(Extended value) {
    if (value.IsNaN())
        return {2, 0};
    try {
        const double stored = padloom::StoreAsDouble(value);
        std::uint64_t bits;
        std::memcpy(&bits, &stored, sizeof bits);
        return {0, bits};
    } catch (const padloom::EOverflow&) {
        return {1, 0};
    }
}

Outcome HardwareStored(long double value) {
    const double stored = static_cast<double>(value);
    if (std::isnan(stored))
        return {2, 0};
    if (std::isinf(stored))
        return {1, 0};
    std::uint64_t bits;
    std::memcpy(&bits, &stored, sizeof bits);
    return {0, bits};
}

void CheckWholes(Extended value) {
    const long double hardware = ToHardware(value);
    MustAgree(padloom::TruncateToWhole(value), std::trunc(hardware));
    const long double rounded = std::rint(hardware);
    const bool valid = rounded >= -0x1p63L && rounded < 0x1p63L;
    try {
        const padloom::Whole mine = padloom::RoundToWhole(value);
        if (!valid || mine != static_cast<padloom::Whole>(rounded))
            std::abort();
    } catch (const padloom::EInvalidOp&) {
        if (valid)
            std::abort();
    }
}

void CheckText(const char* data, std::size_t size) {
    const std::string text(data, size);
    Extended mine;
    try {
        mine = padloom::ParseReal(text);
    } catch (const padloom::EConvertError&) {
        return;  // the grammar is ParseReal's own; parse_fuzz covers rejections
    }
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
    const long double theirs = strtold_l(text.c_str(), nullptr, classic);
    if (mine.IsZero()) {
        // "-." is a negative zero here; strtold reads nothing in it and gives +0.
        if (!FromHardware(theirs).IsZero())
            std::abort();
        return;
    }
    MustAgree(mine, theirs);
}

void CheckDigits(Extended value) {
    if (value.IsZero() || !value.IsFinite())
        return;
    const Extended magnitude = value.Negative() ? -value : value;
    const padloom::Rounded18 mine = padloom::RoundTo18Digits(magnitude);
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", ToHardware(magnitude));
    const std::string digits = std::string(1, text[0]) + std::string(text + 2, 17);
    if (std::to_string(mine.digits) != digits || mine.exponent != std::atoi(text + 20) + 1)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int operation = data[0] % 8;
    ++data;
    --size;
    if (operation <= 3) {
        if (size < 20)
            return 0;
        const Extended a = Operand(data);
        const Extended b = Operand(data + 10);
        const long double x = ToHardware(a);
        const long double y = ToHardware(b);
        switch (operation) {
            case 0:
                MustAgree(a + b, x + y);
                break;
            case 1:
                MustAgree(a - b, x - y);
                break;
            case 2:
                MustAgree(a * b, x * y);
                break;
            default:
                MustAgree(a / b, x / y);
                MustAgree(a / padloom::LengthDivisor, x / ToHardware(padloom::LengthDivisor));
        }
    } else if (operation == 4 || operation == 7) {
        if (size < 10)
            return 0;
        const Extended a = Operand(data);
        if (operation == 7) {
            CheckDigits(a);
            return 0;
        }
        if (Stored(a) != HardwareStored(ToHardware(a)))
            std::abort();
        CheckWholes(a);
    } else if (operation == 5) {
        if (size < 16)
            return 0;
        double a;
        double b;
        std::memcpy(&a, data, 8);
        std::memcpy(&b, data + 8, 8);
        const Extended sum = Extended(a) + Extended(b);
        const long double theirs = static_cast<long double>(a) + static_cast<long double>(b);
        MustAgree(sum, theirs);
        if (Stored(sum) != HardwareStored(theirs))
            std::abort();
    } else {
        CheckText(reinterpret_cast<const char*>(data), size);
    }
    if (fegetround() != FE_TONEAREST)
        std::abort();
    return 0;
}
