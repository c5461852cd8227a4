/*
 * Checks the string record of the text rule: a kind line, a line of position, height, rotation and
 * layer, then the text on a line of its own. The layer decides first whether the line is converted
 * at all. After that the kind line is written, then both coordinates are read, then the height and
 * then the rotation, and the failure tests pin this order through the bytes left behind. The view
 * handed in ends up just behind the rotation field, so that the remaining text can be handled
 * further.
 */
#include "convert/rules/textrule.h"

#include <gtest/gtest.h>

#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom {
namespace {

using testing::FailureMessage;
using testing::Record;
using testing::RuleOutput;

// A text record of 17 fields: layer, x, y, string, height, rotation.
std::string Text(const char* layer, const char* x, const char* y, std::string_view string,
                 const char* height, const char* rotation, std::string_view rest = {}) {
    // The rotation is field 17, so seven unused fields have to stand between it and the height.
    return Record(
        {"Text", layer, "", "", "", x, y, string, height, "", "", "", "", "", "", "", rotation},
        rest);
}

TEST(TextRule, WritesOneStringRecordAndHandsBackTheRest) {
    RuleOutput output;
    ConversionState state;
    const std::string text = Text("16", "254", "508", "R1", "1270", "180", "Punkt\tx");
    std::string_view line = text;
    EXPECT_TRUE(ApplyTextRule(line, state, output.Out()));
    EXPECT_EQ("FS\r\n0 0 10 20 50 180 0 1 1 0 0 0 0 8 1\r\nR1\r\n", output.Bytes());
    EXPECT_EQ("Punkt\tx", line);
}

// A half goes to the even neighbour: 90.5 gives 90 but 91.5 gives 92. The -0.5 becomes a negative
// zero, which is written without its sign, and blanks round a real number are accepted, unlike
// round an integer field.
TEST(TextRule, RoundsTheRotationToAWholeHalvesToEven) {
    struct Case {
        const char* rotation;
        const char* written;
    } const cases[] = {
        {"90.5", "90"},
        {"91.5", "92"},
        {"2.5", "2"},
        {"-0.5", "0"},
        {"89.4", "89"},
        {"270", "270"},
        {"9e18", "9E18"},
        {" 45.5 ", "46"},
        // above the half only in the extended real, so never stored as a double first
        {"90.50000000000000001", "91"},
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        const std::string text = Text("20", "254", "508", "", "1270", c.rotation);
        std::string_view line = text;
        EXPECT_TRUE(ApplyTextRule(line, state, output.Out()));
        EXPECT_EQ(std::string("FS\r\n0 0 10 20 50 ") + c.written + " 0 1 17 0 0 0 0 8 1\r\n\r\n",
                  output.Bytes())
            << c.rotation;
    }
}

TEST(TextRule, CopiesTheStringByteForByte) {
    RuleOutput output;
    ConversionState state;
    state.InComponent = true;
    // The text holds a byte above 127, a control character and words that look like keywords; none
    // of them may be changed or acted on. The escape \xC4 ends before the n only because n is not
    // a hex digit; a letter from a to f there would be taken into it.
    const std::string string = "\xC4nderung \x01 END Bauteil Linie";
    const std::string text = Text("2", "-30", "12.7", string, "-10", "0");
    std::string_view line = text;
    EXPECT_TRUE(ApplyTextRule(line, state, output.Out()));
    // The position shows the cut: -30 gives -1, and 12.7 is half a unit and gives 0. The height
    // -10 is also cut to 0.
    EXPECT_EQ("CS\r\n0 0 -1 0 0 0 0 1 16 0 0 0 0 8 1\r\n" + string + "\r\n", output.Bytes());
}

TEST(TextRule, ALayerOutsideTheMapPassesTheLineOver) {
    for (const char* layer : {"0", "1", "17"}) {
        RuleOutput output;
        ConversionState state;
        // The x field is unreadable on purpose: reading it would raise a failure instead of
        // returning false.
        const std::string text = Text(layer, "bad", "", "", "", "");
        std::string_view line = text;
        EXPECT_FALSE(ApplyTextRule(line, state, output.Out()));
        EXPECT_EQ("", output.Bytes());
    }
}

// In the second case x is valid but does not appear in the output, because both coordinates are
// converted before either is written. The height is read only after they are out, so a bad one
// leaves 10 and 20 behind.
TEST(TextRule, AFailingFieldLeavesTheKindLineAndTheTokensBeforeIt) {
    struct Case {
        std::string line;
        const char* residue;
        const char* message;
    } const cases[] = {
        // sixteen tabs: the rotation is the text after the last tab, never a field
        {Record({"Text", "16", "", "", "", "254", "508", "R1", "1270", "", "", "", "", "", "", ""},
                "90"),
         "FS\r\n0 0 10 20 50 ", "'' is not a valid floating point value"},
        {Text("16", "254", "y", "R1", "1270", "0"), "FS\r\n",
         "'y' is not a valid floating point value"},
        {Text("16", "254", "508", "R1", "12.5", "0"), "FS\r\n0 0 10 20 ",
         "'12.5' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        std::string_view line = c.line;
        EXPECT_EQ(c.message,
                  FailureMessage<EConvertError>([&] { ApplyTextRule(line, state, output.Out()); }));
        EXPECT_EQ(c.residue, output.Bytes()) << c.message;
    }
}

TEST(TextRule, ArithmeticFailuresLeaveWhatWasWrittenBefore) {
    {
        RuleOutput output;
        ConversionState state;
        // The kind line is already out when x, too large for a double, overflows.
        const std::string text = Text("16", "1e500", "508", "R1", "1270", "0");
        std::string_view line = text;
        EXPECT_EQ("Floating point overflow",
                  FailureMessage<EOverflow>([&] { ApplyTextRule(line, state, output.Out()); }));
        EXPECT_EQ("FS\r\n", output.Bytes());
    }
    {
        RuleOutput output;
        ConversionState state;
        // 1e19 is a valid real, but too large to round to a signed 64-bit whole; 9e18 in the
        // rounding test is still within that range.
        const std::string text = Text("16", "254", "508", "R1", "1270", "1e19");
        std::string_view line = text;
        EXPECT_EQ("Invalid floating point operation",
                  FailureMessage<EInvalidOp>([&] { ApplyTextRule(line, state, output.Out()); }));
        EXPECT_EQ("FS\r\n0 0 10 20 50 ", output.Bytes());
    }
}

}  // namespace
}  // namespace padloom
