/*
 * Checks the component block that the package rule writes: a COMP head with a running number and
 * position, then two string records with empty text at the same position. The number lives in
 * ConversionState, so one state has to be carried from line to line for the numbering to go on.
 * Failing lines show the order of work: number first, then position, then rotation.
 */
#include "convert/rules/packagerule.h"

#include <gtest/gtest.h>

#include "tests/convert/decimalmarkscope.h"
#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom {
namespace {

using testing::DecimalMarkScope;
using testing::FailureMessage;
using testing::Record;
using testing::RuleOutput;

std::string Package(const char* x, const char* y, const char* rotation) {
    return Record({"Gehaeuse", "IC1", "", "", "", x, y, "", "", "", rotation});
}

TEST(PackageRule, OpensNumberedComponentBlocks) {
    RuleOutput output;
    ConversionState state;
    state.InComponent = true;
    std::string text = Package("5080", "2540", "180");
    std::string_view line = text;
    ApplyPackageRule(line, state, output.Out());
    text = Package("-10", "-30", "90.5");
    // The view must be set again after the assignment, which may have moved or overwritten the
    // characters it pointed to.
    line = text;
    ApplyPackageRule(line, state, output.Out());
    // For the second block -10 is cut to 0 and -30 to -1, while 90.5 is rounded to the even 90.
    EXPECT_EQ(
        "COMP\r\n$1\r\n0 0 200 100 1 1 0 0 0 0 0 0.000 1 1\r\n"
        "CS\r\n0 0 200 100 60 180 0 1 17 0 0 0 0 8 1\r\n\r\n"
        "CS\r\n0 0 200 100 60 180 0 1 17 0 0 0 0 8 1\r\n\r\n"
        "COMP\r\n$2\r\n0 0 0 -1 1 1 0 0 0 0 0 0.000 1 1\r\n"
        "CS\r\n0 0 0 -1 60 90 0 1 17 0 0 0 0 8 1\r\n\r\n"
        "CS\r\n0 0 0 -1 60 90 0 1 17 0 0 0 0 8 1\r\n\r\n",
        output.Bytes());
    EXPECT_EQ(2, state.ComponentNumber);
}

TEST(PackageRule, TheLiteralZeroKeepsItsPointWhateverTheDecimalMark) {
    DecimalMarkScope comma(',');
    RuleOutput output;
    ConversionState state;
    const std::string text = Package("5080", "2540", "45,5");
    std::string_view line = text;
    ApplyPackageRule(line, state, output.Out());
    // InComponent is left unset here, yet the strings are still CS records. The half in 45,5 goes
    // up to the even 46.
    EXPECT_EQ(
        "COMP\r\n$1\r\n0 0 200 100 1 1 0 0 0 0 0 0.000 1 1\r\n"
        "CS\r\n0 0 200 100 60 46 0 1 17 0 0 0 0 8 1\r\n\r\n"
        "CS\r\n0 0 200 100 60 46 0 1 17 0 0 0 0 8 1\r\n\r\n",
        output.Bytes());
}

TEST(PackageRule, FailuresLeaveTheLinesWrittenBefore) {
    {
        RuleOutput output;
        ConversionState state;
        const std::string text = Package("50.8", "2540", "0");
        std::string_view line = text;
        EXPECT_EQ("'50.8' is not a valid integer value", FailureMessage<EConvertError>([&] {
                      ApplyPackageRule(line, state, output.Out());
                  }));
        EXPECT_EQ("COMP\r\n$1\r\n0 0 ", output.Bytes());
        // The number is taken before the position is read, so a failing line still uses it up.
        EXPECT_EQ(1, state.ComponentNumber);
    }
    {
        RuleOutput output;
        ConversionState state;
        // 1e19 is beyond the signed 64-bit range (about 9.22e18) and cannot be rounded to a whole;
        // the head line is complete by then.
        const std::string text = Package("5080", "2540", "1e19");
        std::string_view line = text;
        EXPECT_EQ("Invalid floating point operation",
                  FailureMessage<EInvalidOp>([&] { ApplyPackageRule(line, state, output.Out()); }));
        EXPECT_EQ("COMP\r\n$1\r\n0 0 200 100 1 1 0 0 0 0 0 0.000 1 1\r\n", output.Bytes());
    }
}

}  // namespace
}  // namespace padloom
