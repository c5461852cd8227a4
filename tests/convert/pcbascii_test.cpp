#include "convert/pcbascii.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/convert/testfiles.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

using testing::RuleOutput;

// Whole numbers are formatted in place, in the writer's buffer, or through
// WriteText when the piece would fill it; whole doubles take the integer
// path. Every digit count, both signs, negative zero, fractions and wholes
// beyond 32 bits, with the buffer at every fill level across 128-byte blocks,
// must give FormatInteger's and FormatReal's text.
TEST(PcbAsciiWriter, ValuesAreWrittenAsFormatIntegerAndFormatRealWriteThem) {
    const Integer integers[] = {
        0,        7,         -7,        10,         99,         -100,           999,     1000,
        -9999,    10000,     99999,     100000,     999999,     1000000,        9999999, 10000000,
        99999999, 100000000, 999999999, 1000000000, 2147483647, -2147483647 - 1};
    const double reals[] = {0.0,   -0.0,           12.0,         -12.0,         45.5,
                            -0.25, 2147483647.0,   2147483648.0, -2147483648.0, -2147483649.0,
                            1e15,  123456789012.0, 1e300};
    RuleOutput output;
    std::string expected;
    const char* const afters[] = {"", " ", " 1 0 0", " 1 1 0 0 0 0 0 0.000 1 1"};
    for (int round = 0; round < 40; ++round) {
        const char* const after = afters[round % 4];
        for (const Integer value : integers) {
            output.Out().WriteInteger(value, after);
            expected += FormatInteger(value) + after;
        }
        for (const double value : reals) {
            output.Out().WriteValue(value, after);
            expected += FormatReal(value) + after;
        }
        output.Out().EndLine();
        expected += "\r\n";
    }
    EXPECT_EQ(expected, output.Bytes());
}

}  // namespace
}  // namespace padloom
