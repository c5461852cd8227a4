#pragma once

#include <cstdint>
#include <vector>

#include "textio/arithmetic/extendedparts.h"

namespace padloom {

// A whole number of any size, for the exact conversions between decimal text
// and the extended real that small integers cannot do (up to some 55,000 bits:
// 11,600 decimal digits times a power of five reaching the extended range).
class BigNumber {
public:
    BigNumber() = default;
    explicit BigNumber(Wide value);

    bool IsZero() const { return limbs_.empty(); }
    int BitLength() const;
    // Bits [position, position + 128) as a number; bits beyond the top read as 0.
    Wide BitsFrom(int position) const;
    // Whether any of the bits below position is set.
    bool AnyBitBelow(int position) const;

    // this = this x factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
    void MultiplyByPowerOfFive(int power);
    void ShiftLeft(int bits);
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b);

    // The quotient dividend / divisor, which must be below 2^128, and whether the
    // division left a remainder.
    //   Divide(7, 2) -> 3 with a remainder   Divide(10^40, 10^20) -> 10^20, exact
    static Wide Divide(const BigNumber& dividend, const BigNumber& divisor, bool& remainder);

private:
    void Trim();

    std::vector<std::uint32_t> limbs_;  // least significant first, no zero on top
};

// 5^power, from a table of large powers built once; safe to call from several
// threads at once.
//   FivePower(0) -> 1   FivePower(3) -> 125
BigNumber FivePower(int power);

}  // namespace padloom
