#include "textio/extended.h"

#include <cmath>
#include <cstdint>

#include "textio/failures.h"

namespace padloom {

namespace {

// x87 control word: exception masks in bits 0-5, precision control in bits 8-9
// (3 = 64-bit significand), rounding control in bits 10-11 (0 = to nearest).
constexpr std::uint16_t ExceptionMasks = 0x003F;
constexpr std::uint16_t PrecisionBits = 0x0300;
constexpr std::uint16_t RoundingBits = 0x0C00;
constexpr std::uint16_t Precision64 = 0x0300;
constexpr std::uint16_t RoundNearest = 0x0000;

std::uint16_t ReadControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void WriteControlWord(std::uint16_t word) {
    asm volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

}  // namespace

void EstablishArithmetic() {
    // Failures are detected by the operations themselves, so every x87
    // exception stays masked: an unmasked one would end the process.
    const std::uint16_t wanted = (ReadControlWord() & ~(PrecisionBits | RoundingBits)) |
                                 Precision64 | RoundNearest | ExceptionMasks;
    WriteControlWord(wanted);
    if (ReadControlWord() != wanted) {
        throw EExternal("The arithmetic unit refused 64-bit precision with rounding to nearest");
    }
}

double StoreAsDouble(Extended value) {
    // The conversion is done by the x87 unit, under its rounding control.
    const double stored = static_cast<double>(value);
    if (std::isinf(stored)) {
        EstablishArithmetic();
        throw EOverflow();
    }
    return stored;
}

double TruncateToWhole(double value) {
    return std::trunc(value);
}

Extended TruncateToWhole(Extended value) {
    return std::trunc(value);
}

Whole RoundToWhole(Extended value) {
    // rint rounds under the established control word: to nearest, halves to even.
    const Extended rounded = std::rint(value);
    constexpr Extended Limit = 0x1p63L;
    if (!(rounded >= -Limit && rounded < Limit)) {
        EstablishArithmetic();
        throw EInvalidOp();
    }
    return static_cast<Whole>(rounded);
}

}  // namespace padloom
