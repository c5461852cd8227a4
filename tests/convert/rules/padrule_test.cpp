/*
 * Checks the pad record and the pad name on the line after it, which is counted up in
 * ConversionState. The same state must be passed for successive pads, and the count goes on when
 * InComponent changes between them.
 */
#include "convert/rules/padrule.h"

#include <gtest/gtest.h>

#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom {
namespace {

using testing::FailureMessage;
using testing::Record;
using testing::RuleOutput;

// 1524 / 25.4 is 60, and 813 / 25.4 is 32.007, cut to 32.
const std::string FirstPad =
    Record({"Punkt", "", "", "", "", "2540", "1270", "", "1524", "1524", "", "813"});

TEST(PadRule, WritesPadsOnLayer34NamedFrom100On) {
    RuleOutput output;
    ConversionState state;
    std::string_view line = FirstPad;
    ApplyPadRule(line, state, output.Out());
    state.InComponent = true;
    // The 7 in the layer field has no effect: the record still says 34.
    const std::string next =
        Record({"Punkt", "7", "", "", "", "-30", "-10", "", "0", "25", "", "26"});
    line = next;
    ApplyPadRule(line, state, output.Out());
    EXPECT_EQ(
        "FP\r\n0 0 100 50 60 60 1 32 0 34 0 0\r\n100\r\n"
        "CP\r\n0 0 -1 0 0 0 1 1 0 34 0 0\r\n101\r\n",
        output.Bytes());
    EXPECT_EQ(102, state.PadNumber);
}

TEST(PadRule, AFailingFieldLeavesTheValuesBeforeItAndKeepsThePadNumber) {
    RuleOutput output;
    ConversionState state;
    // eleven tabs: the third size is the text after the last tab
    const std::string text =
        Record({"Punkt", "", "", "", "", "2540", "1270", "", "1524", "1524", ""}, "813");
    std::string_view line = text;
    EXPECT_EQ("'' is not a valid integer value",
              FailureMessage<EConvertError>([&] { ApplyPadRule(line, state, output.Out()); }));
    EXPECT_EQ("FP\r\n0 0 100 50 60 60 1 ", output.Bytes());
    // The count moves on only for a pad that gets its name, so a failed line leaves no gap.
    EXPECT_EQ(100, state.PadNumber);
}

}  // namespace
}  // namespace padloom
