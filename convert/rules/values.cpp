#include "convert/rules/values.h"

#include <cstdint>

#include "textio/numbers.h"

namespace padloom {

Extended IntegerValue(std::string_view field) {
    return static_cast<Extended>(ParseInteger(field));
}

double CutLength(Extended dividend) {
    const Extended quotient = dividend / LengthDivisor;
    return TruncateToWhole(StoreAsDouble(quotient));
}

double RoundedLength(Extended dividend) {
    const Extended quotient = dividend / LengthDivisor;
    return static_cast<double>(RoundToWhole(quotient));
}

double Angle(Extended value) {
    return StoreAsDouble(value);
}

double Rotation(Extended value) {
    return static_cast<double>(RoundToWhole(value));
}

double Sum(double a, double b) {
    const Extended sum = static_cast<Extended>(a) + static_cast<Extended>(b);
    return StoreAsDouble(sum);
}

}  // namespace padloom
