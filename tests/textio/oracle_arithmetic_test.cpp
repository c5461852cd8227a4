// The software extended real against the x87 unit, operation by operation, over
// millions of operands weighted towards ties, subnormals and the range's edges.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/textio/oracle.h"
#include "tests/textio/propertyscale.h"
#include "textio/failures.h"

namespace padloom {
namespace {

// Runs software Extended arithmetic, conversions and rounding beside the same work on long double,
// and tallies where the two differ. SetUp fixes the rounding state of the x87 unit before a test
// body starts. The bodies draw operands from an Operands with a fixed seed, so a disagreement
// comes back on the next run, and pass each pair of results to the shared disagreements_. A
// disagreement does not stop the loop: TearDown makes the one assertion on the count and prints
// the first ten descriptions. Exceptions are turned into words such as "overflow", so that they
// compare like values.
class OracleArithmeticTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The x87 unit at 64-bit precision, rounding to nearest, all exceptions masked.
        const std::uint16_t word = 0x037F;
        // The expected values depend on this word: with a narrower precision or another rounding
        // mode the hardware results would differ from a 64-bit round-to-nearest in the last bit.
        // Masked exceptions let a division by zero or an overflow yield a value instead of a trap.
        asm volatile("fldcw %0" : : "m"(word));
        EstablishArithmetic();
    }
    void TearDown() override {
        std::cout << "[ cases    ] " << disagreements_.Cases() << '\n';
        EXPECT_EQ(0, disagreements_.Count()) << disagreements_.Report();
    }

    // Takes the operation twice because the two sides may need different code: FixedDivisor is set
    // against a plain hardware division. Generic lambdas serve for both sides. The description is
    // a callback that Check calls only for the first ten disagreements, so the millions of
    // agreeing cases build no strings.
    template <typename Software, typename Hardware>
    void CompareBinary(const char* name, Extended a, Extended b, Software software,
                       Hardware hardware) {
        const Extended mine = software(a, b);
        const long double theirs = hardware(ToHardware(a), ToHardware(b));
        disagreements_.Check(Agree(mine, theirs), [&] {
            return Bits(a) + ' ' + name + ' ' + Bits(b) + " = " + Bits(mine) + ", x87 " +
                   Bits(FromHardware(theirs));
        });
    }

    Disagreements disagreements_;
};

TEST_F(OracleArithmeticTest, Sums) {
    Operands operands(1);
    const auto add = [](auto x, auto y) { return x + y; };
    const auto subtract = [](auto x, auto y) { return x - y; };
    for (int i = 0, count = PropertyCount(1500000); i < count; ++i) {
        const Extended a = operands.Any();
        // Half of the time the second operand lies just below the first's last bit.
        const Extended b = i % 2 ? operands.Beside(a) : operands.Any();
        // Beside lowers the exponent by 1 to 70 places, so b's leading bit falls anywhere from one
        // place under a's to beyond the end of its 64-bit significand. The bits shifted out then
        // decide the rounding.
        CompareBinary("+", a, b, add, add);
        CompareBinary("-", a, b, subtract, subtract);
    }
}

TEST_F(OracleArithmeticTest, Products) {
    Operands operands(2);
    const auto multiply = [](auto x, auto y) { return x * y; };
    for (int i = 0, count = PropertyCount(1500000); i < count; ++i) {
        CompareBinary("*", operands.Any(), operands.Any(), multiply, multiply);
    }
}

TEST_F(OracleArithmeticTest, Quotients) {
    Operands operands(3);
    const auto divide = [](auto x, auto y) { return x / y; };
    for (int i = 0, count = PropertyCount(1500000); i < count; ++i) {
        const Extended a = operands.Any();
        CompareBinary("/", a, operands.Any(), divide, divide);
        // The converter's quotient, and halving, which makes ties among the subnormals.
        CompareBinary("/", a, LengthDivisor, divide, divide);
        // Dividing by 2 or -4 changes only sign and exponent for a normal result. Among the
        // subnormals it pushes one or two bits off the end, and a lone 1 pushed off is an exact
        // tie.
        CompareBinary("/", a, Extended(i % 2 ? 2 : -4), divide, divide);
        // The same divisions by a divisor taken ahead.
        const auto divideFixed = [](Extended x, Extended y) { return FixedDivisor(y).Divide(x); };
        const Extended b = operands.Any();
        // Biased exponent 0 covers zeros and subnormals, so FixedDivisor is built here only from
        // normal, finite divisors. The dividend a is not filtered.
        if (b.BiasedExponent() != 0 && b.IsFinite()) {
            CompareBinary("/ fixed", a, b, divideFixed, divide);
        }
        CompareBinary("/ fixed", a, LengthDivisor, divideFixed, divide);
    }
    // The random operands seldom or never reach these: zeros of both signs and a value past the
    // top of the range, as divisor, as dividend and as both, where the quotient is an infinity, a
    // zero or a NaN.
    for (const Extended special : {Extended(0.0), Extended(-0.0), LargestExtended * Extended(2)}) {
        CompareBinary("/", Extended(1), special, divide, divide);
        CompareBinary("/", special, Extended(3), divide, divide);
        CompareBinary("/", special, special, divide, divide);
    }
}

TEST_F(OracleArithmeticTest, DoublesAndIntegersConvertExactly) {
    Operands operands(4);
    for (int i = 0, count = PropertyCount(1000000); i < count; ++i) {
        double d;
        const std::uint64_t bits = operands.Bits();
        std::memcpy(&d, &bits, sizeof d);
        disagreements_.Check(Agree(Extended(d), static_cast<long double>(d)),
                             [&] { return "double " + std::to_string(bits); });
        // One draw feeds both checks: the double takes all 64 bits, the integer the upper 32.
        const auto n = static_cast<Integer>(bits >> 32);
        disagreements_.Check(Agree(Extended(n), static_cast<long double>(n)),
                             [&] { return "integer " + std::to_string(n); });
    }
}

// A value near the double range, often with bit 53 on a tie or around it.
Extended NearDoubles(Operands& operands) {
    Extended value = operands.Any();
    if (operands.Below(2) == 0) {
        // Exponents run from -1080 to 1079, a little past both ends of the double range, whose
        // lowest subnormal is 2^-1074 and whose top exponent is 1023.
        const int biased = 16383 - 1080 + operands.Below(2160);
        std::uint64_t significand = operands.Significand();
        // A normal double keeps 53 of the 64 significand bits and drops the low 11. These are set
        // to 0x3FF, 0x400 or 0x401: just under half a unit, exactly half, just over.
        significand = (significand & ~std::uint64_t{0x7FF}) |
                      std::uint64_t{0x400 - 1 + static_cast<unsigned>(operands.Below(3))};
        value = Extended::FromBits(static_cast<std::uint16_t>(biased), significand);
    }
    return operands.Below(2) ? -value : value;
}

// StoreAsDouble's double, "overflow" or "nan".
std::string Stored(Extended value) {
    if (value.IsNaN()) {
        return "nan";
    }
    try {
        return Bits(StoreAsDouble(value));
    } catch (const EOverflow&) {
        return "overflow";
    }
}

// With overflow masked the cast gives an infinity where StoreAsDouble is expected to throw
// EOverflow, so both become the same word. An infinite input counts as an overflow too.
std::string HardwareStored(long double value) {
    const double stored = static_cast<double>(value);
    return std::isnan(stored) ? "nan" : std::isinf(stored) ? "overflow" : Bits(stored);
}

TEST_F(OracleArithmeticTest, StoresAsDoubles) {
    Operands operands(5);
    for (int i = 0, count = PropertyCount(1500000); i < count; ++i) {
        const Extended value = NearDoubles(operands);
        const std::string mine = Stored(value);
        const std::string expected = HardwareStored(ToHardware(value));
        disagreements_.Check(mine == expected, [&] {
            return "StoreAsDouble " + Bits(value) + " = " + mine + ", x87 " + expected;
        });
    }
}

double AnyDouble(Operands& operands) {
    double value;
    // Clearing the top exponent bit leaves a field of at most 1023, so the magnitude is below 2.
    const std::uint64_t bits = operands.Bits() & ~(std::uint64_t{1} << 62);  // finite
    std::memcpy(&value, &bits, sizeof value);
    // A quarter of the values are moved to the large end. Below 2 times 2^1023 stays below 2^1024,
    // hence still finite.
    return operands.Below(4) == 0 ? std::ldexp(value, 1023) : value;
}

TEST_F(OracleArithmeticTest, SumsOfDoublesStoredAsDoubles) {
    Operands operands(6);
    for (int i = 0, count = PropertyCount(1000000); i < count; ++i) {
        const double a = AnyDouble(operands);
        double b = AnyDouble(operands);
        // Zero is left out because ilogb has no usable exponent for it. Otherwise b is 1 to 1.75
        // times a power of two 50 to 69 places under a's leading bit, which spans the last place
        // of a double (52) and of an extended real (63).
        if (i % 2 && a != 0) {
            // Near a's last bit or below it: the sums of corner coordinates that round twice.
            b = std::ldexp(1 + operands.Below(4) * 0.25, std::ilogb(a) - 50 - operands.Below(20));
            b = operands.Below(2) ? -b : b;
        }
        const Extended sum = Extended(a) + Extended(b);
        const long double theirs = static_cast<long double>(a) + static_cast<long double>(b);
        // Checks the sum before and after it is stored, so a wrong first rounding shows even when
        // the second one hides it.
        disagreements_.Check(Agree(sum, theirs) && Stored(sum) == HardwareStored(theirs),
                             [&] { return "sum of doubles " + Bits(a) + " + " + Bits(b); });
    }
}

TEST_F(OracleArithmeticTest, TruncatesAndRoundsToWholes) {
    Operands operands(7);
    for (int i = 0, count = PropertyCount(1500000); i < count; ++i) {
        Extended value = operands.Any();
        if (i % 2) {
            // Around the halves and the ends of the 64-bit whole range.
            const int biased = 16383 + operands.Below(66) - 1;
            std::uint64_t significand = operands.Significand();
            // Clearing up to 63 low bits leaves short significands, which makes exact halves and
            // whole numbers common.
            if (operands.Below(2)) {
                significand &= ~std::uint64_t{0} << operands.Below(64);
            }
            value = Extended::FromBits(static_cast<std::uint16_t>(biased), significand);
            value = operands.Below(2) ? -value : value;
        }
        const long double hardware = ToHardware(value);
        disagreements_.Check(Agree(TruncateToWhole(value), std::trunc(hardware)),
                             [&] { return "TruncateToWhole " + Bits(value); });
        // rint follows the current rounding mode, so halves go to the even neighbour as set in
        // SetUp.
        const long double rounded = std::rint(hardware);
        // The range is tested on the rounded value and before the cast, which is undefined outside
        // it. 2^63 - 0.5 is representable and rounds to 2^63, so it is invalid, while -2^63 is
        // still allowed. A NaN fails both comparisons and is invalid as well.
        const std::string expected = rounded >= -0x1p63L && rounded < 0x1p63L
                                         ? std::to_string(static_cast<Whole>(rounded))
                                         : "invalid";
        std::string mine;
        try {
            mine = std::to_string(RoundToWhole(value));
        } catch (const EInvalidOp&) {
            mine = "invalid";
        }
        disagreements_.Check(mine == expected, [&] {
            return "RoundToWhole " + Bits(value) + " = " + mine + ", x87 " + expected;
        });
    }
}

}  // namespace
}  // namespace padloom
