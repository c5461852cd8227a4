#include "convert/rules/values.h"

#include <cmath>
#include <cstdint>

#include "textio/numbers.h"

namespace padloom {

Extended IntegerValue(std::string_view field) {
    return static_cast<Extended>(ParseInteger(field));
}

double CutLength(Extended dividend) {
    const Extended quotient = LengthDivision.Divide(dividend);
    return TruncateToWhole(StoreAsDouble(quotient));
}

double RoundedLength(Extended dividend) {
    const Extended quotient = LengthDivision.Divide(dividend);
    return static_cast<double>(RoundToWhole(quotient));
}

double Angle(Extended value) {
    return StoreAsDouble(value);
}

double Rotation(Extended value) {
    return static_cast<double>(RoundToWhole(value));
}

double SumPlain(double a, double b) {
    const Extended sum = static_cast<Extended>(a) + static_cast<Extended>(b);
    return StoreAsDouble(sum);
}

namespace {

// A whole double of at most 52 bits, zeros of either sign included.
bool IsSmallWhole(double value) {
    return std::fabs(value) < 0x1p52 &&
           static_cast<double>(static_cast<std::int64_t>(value)) == value;
}

}  // namespace

double Sum(double a, double b) {
    // Two such wholes have an exact sum of at most 53 bits, which both
    // arithmetics give alike, the zeros' signs included (x - x is +0 in both).
    if (IsSmallWhole(a) && IsSmallWhole(b)) {
        return a + b;
    }
    return SumPlain(a, b);
}

}  // namespace padloom
