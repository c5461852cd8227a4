#include "render/trigonometry.h"

#include <cmath>

namespace padloom {

namespace {

// pi/180 as the sum of two doubles, about 106 bits: the high part is the double
// nearest pi/180, the low part the double nearest what is left.
constexpr double PiOver180High = 0x1.1df46a2529d39p-6;
constexpr double PiOver180Low = 0x1.5c1d8becdd291p-62;

// 1/n!, correctly rounded: n! is an exact double up to 22!, and a division
// worked out by the compiler rounds as the hardware's does.
constexpr double InverseFactorial(int n) {
    double factorial = 1;
    for (int i = 2; i <= n; ++i) {
        factorial *= i;
    }
    return 1 / factorial;
}

// The Taylor series' coefficients. On |x| <= pi/4 the first term left out is
// below 2^-58 of the result: x^19/19! of the sine, x^18/18! of the cosine.
constexpr double S3 = -InverseFactorial(3), S5 = InverseFactorial(5), S7 = -InverseFactorial(7),
                 S9 = InverseFactorial(9), S11 = -InverseFactorial(11), S13 = InverseFactorial(13),
                 S15 = -InverseFactorial(15), S17 = InverseFactorial(17);
constexpr double C4 = InverseFactorial(4), C6 = -InverseFactorial(6), C8 = InverseFactorial(8),
                 C10 = -InverseFactorial(10), C12 = InverseFactorial(12),
                 C14 = -InverseFactorial(14), C16 = InverseFactorial(16);

// Dekker's exact product: a * b == product + the result, with product the
// rounded a * b. Veltkamp's split cuts each factor into two halves of 26 bits
// (the low one signed), whose products are exact.
void Split(double a, double& high, double& low) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    high = scaled - (scaled - a);
    low = a - high;
}

double ProductError(double a, double b, double product) {
    double aHigh, aLow, bHigh, bLow;
    Split(a, aHigh, aLow);
    Split(b, bHigh, bLow);
    return ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// sin(x + y) and cos(x + y) for |x| <= pi/4 and y below half an ulp of x: the
// series in x, and y's share to first order. The small terms are summed first
// and the leading term last, so that only the final sum rounds at the result's
// own scale.
double SinNear0(double x, double y) {
    const double z = x * x;
    const double cube = z * x;
    const double rest = S5 + z * (S7 + z * (S9 + z * (S11 + z * (S13 + z * (S15 + z * S17)))));
    // x + S3 x^3 + x^5 rest + y (1 - x^2/2)
    return x - ((z * (0.5 * y - cube * rest) - y) - cube * S3);
}

double CosNear0(double x, double y) {
    const double z = x * x;
    const double rest =
        z * (C4 + z * (C6 + z * (C8 + z * (C10 + z * (C12 + z * (C14 + z * C16))))));
    // 1 - x^2/2 + x^2 rest - x y; 1 - x^2/2 rounds, and its rounding error
    // (exact: 1 - head and the difference are Sterbenz subtractions) is added
    // back with the small terms.
    const double half = 0.5 * z;
    const double head = 1 - half;
    return head + (((1 - head) - half) + (z * rest - x * y));
}

// An angle as quarter turns and what is left: degrees = 360 k + sign (90
// quarter + left), with |left| <= 45, found without rounding.
struct Reduction {
    bool negative;
    int quarter;
    double x, y;  // left, in radians, as the sum of two doubles
};

Reduction Reduce(double degrees) {
    // fmod is exact; |turn| < 360. Each subtraction below is exact as well:
    // both sides lie within a factor of two of each other (Sterbenz).
    const double turn = std::fmod(degrees, 360.0);
    const double angle = std::fabs(turn);
    Reduction reduced{std::signbit(turn), 0, 0, 0};
    double left;
    if (angle <= 45) {
        left = angle;
    } else if (angle <= 135) {
        reduced.quarter = 1;
        left = angle - 90;
    } else if (angle <= 225) {
        reduced.quarter = 2;
        left = angle - 180;
    } else if (angle <= 315) {
        reduced.quarter = 3;
        left = angle - 270;
    } else {
        left = angle - 360;  // also infinity's and NaN's NaN
    }
    // left * pi/180 to about 106 bits, then as a rounded head and its tail.
    // Worked out 2^200 times larger, where no partial product is subnormal,
    // and scaled back exactly, or rounded once where the result is subnormal.
    const double scaled = left * 0x1p200;
    const double product = scaled * PiOver180High;
    const double tail = ProductError(scaled, PiOver180High, product) + scaled * PiOver180Low;
    const double head = product + tail;
    reduced.x = head * 0x1p-200;
    reduced.y = (tail - (head - product)) * 0x1p-200;
    return reduced;
}

// -value, but +0 for a zero: the quarters' zeros are +0 whichever way the
// angle was reached.
double Negated(double value) {
    return 0 - value;
}

}  // namespace

double SinDegrees(double degrees) {
    const Reduction r = Reduce(degrees);
    double sine;
    switch (r.quarter) {
        case 0:
            sine = SinNear0(r.x, r.y);
            break;
        case 1:
            sine = CosNear0(r.x, r.y);
            break;
        case 2:
            sine = Negated(SinNear0(r.x, r.y));
            break;
        default:
            sine = Negated(CosNear0(r.x, r.y));
            break;
    }
    // sin(-a) = -sin(a), bit for bit.
    return r.negative ? -sine : sine;
}

double CosDegrees(double degrees) {
    const Reduction r = Reduce(degrees);
    switch (r.quarter) {
        case 0:
            return CosNear0(r.x, r.y);
        case 1:
            return Negated(SinNear0(r.x, r.y));
        case 2:
            return Negated(CosNear0(r.x, r.y));
        default:
            return SinNear0(r.x, r.y);
    }
}

}  // namespace padloom
