/*
 * Runs the arc rule on single listing lines and compares the exact bytes written, for lines that
 * convert and for lines that fail halfway. Arc builds the line, the rule moves a string view
 * forward over it, and RuleOutput::Bytes closes the writer before reading the file back, so it has
 * to follow the last rule call. The failure tests keep their own RuleOutput instead of calling
 * RunArc, because the partial output must still be readable after the exception.
 */
#include "convert/rules/arcrule.h"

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

// The fixed lengths come out as 100, 100 and 50 (2540 / 25.4 and 1270 / 25.4), so expected lines
// differ only in kind, angles, width and layer.
std::string Arc(const char* layer, const char* width, const char* first, const char* second) {
    return Record({"Torus", layer, "", "", "", "2540", "2540", "1270", width, "", first, second});
}

std::string RunArc(const std::string& text, bool inComponent = false) {
    RuleOutput output;
    ConversionState state;
    state.InComponent = inComponent;
    std::string_view line = text;
    EXPECT_TRUE(ApplyArcRule(line, state, output.Out()));
    return output.Bytes();
}

TEST(ArcRule, WritesOneArcWithTheWidthAfterTheAngles) {
    EXPECT_EQ("FA\r\n0 0 100 100 50 0 90 10 1 0 0\r\n", RunArc(Arc("16", "254", "0", "90")));
}

TEST(ArcRule, KeepsTheFractionsOfItsAngles) {
    EXPECT_EQ("CA\r\n0 0 100 100 50 45.5 -90.25 10 17 0 0\r\n",
              RunArc(Arc("20", "254", "45.5", "-90.25"), true));
    // The exponent form is written out as 100, and the minus sign of the zero is dropped.
    EXPECT_EQ("FA\r\n0 0 100 100 50 100 0 10 16 0 0\r\n", RunArc(Arc("2", "254", "1e2", "-0")));
}

TEST(ArcRule, ReadsAndWritesAnglesWithTheRegionalDecimalMark) {
    DecimalMarkScope comma(',');
    EXPECT_EQ("FA\r\n0 0 100 100 50 45,5 90 10 1 0 0\r\n", RunArc(Arc("16", "254", "45,5", "90")));

    RuleOutput output;
    ConversionState state;
    const std::string text = Arc("16", "254", "45.5", "90");
    std::string_view line = text;
    // The comma is still in force, so the same angle written with a point is refused.
    EXPECT_EQ("'45.5' is not a valid floating point value",
              FailureMessage<EConvertError>([&] { ApplyArcRule(line, state, output.Out()); }));
    EXPECT_EQ("FA\r\n0 0 100 100 50 ", output.Bytes());
}

TEST(ArcRule, AFailingFieldLeavesTheTokensBeforeIt) {
    // The last case has only eleven tabs: 90 is then the text after the last tab, and the second
    // angle reads as empty once the first is already written.
    struct Case {
        std::string line;
        const char* residue;
    } const cases[] = {
        // the width is read before the first angle but not yet written
        {Arc("16", "2.5", "0", "90"), "FA\r\n0 0 100 100 50 "},
        {Arc("16", "254", "", "90"), "FA\r\n0 0 100 100 50 "},
        {Record({"Torus", "16", "", "", "", "2540", "2540", "1270", "254", "", "0"}, "90"),
         "FA\r\n0 0 100 100 50 0 "},
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        std::string_view line = c.line;
        EXPECT_THROW(ApplyArcRule(line, state, output.Out()), EConvertError);
        EXPECT_EQ(c.residue, output.Bytes());
    }
}

// 1e500 fits the extended real it is parsed into, but not the double an angle is stored as.
TEST(ArcRule, AnAngleBeyondTheDoubleRangeOverflowsAfterTheTokensBeforeIt) {
    RuleOutput output;
    ConversionState state;
    const std::string text = Arc("16", "254", "0", "1e500");
    std::string_view line = text;
    EXPECT_EQ("Floating point overflow",
              FailureMessage<EOverflow>([&] { ApplyArcRule(line, state, output.Out()); }));
    EXPECT_EQ("FA\r\n0 0 100 100 50 0 ", output.Bytes());
}

}  // namespace
}  // namespace padloom
