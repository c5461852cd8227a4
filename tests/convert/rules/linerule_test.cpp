/*
 * Checks how the line rule turns one listing line into a track, passes it over because of its
 * layer, or stops at a bad field. The rule reads the layer first; an unmapped layer makes it
 * return false with nothing written, and otherwise the kind line goes out before the coordinates
 * and width are read. Each value is written as soon as it is read, so the bytes left after a
 * failure show exactly which field stopped the rule.
 */
#include "convert/rules/linerule.h"

#include <gtest/gtest.h>

#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom {
namespace {

using testing::FailureMessage;
using testing::Record;
using testing::RuleOutput;

std::string RunLine(const std::string& text, bool inComponent = false) {
    RuleOutput output;
    ConversionState state;
    state.InComponent = inComponent;
    std::string_view line = text;
    // The result is ignored here: a line that is passed over simply gives an empty string.
    ApplyLineRule(line, state, output.Out());
    return output.Bytes();
}

TEST(LineRule, WritesOneTrack) {
    EXPECT_EQ("FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\n",
              RunLine(Record({"Linie", "16", "1", "0", "0", "2540", "0", "5080", "2540", "254"})));
    EXPECT_EQ(
        "CT\r\n0 0 100 0 200 100 10 1 1 0 0\r\n",
        RunLine(Record({"Linie", "16", "1", "0", "0", "2540", "0", "5080", "2540", "254"}), true));
}

TEST(LineRule, CutsNegativeLengthsTowardsZero) {
    // -30 -> -1; -10 and -25 -> negative zero, written "0"; -26 -> -1; 10 -> 0
    EXPECT_EQ("FT\r\n0 0 -1 0 0 -1 0 16 1 0 0\r\n",
              RunLine(Record({"Linie", "2", "", "", "", "-30", "-10", "-25", "-26", "10"})));
}

// The lengths lie at or just above whole quotients, so the cut gives 1 to 5 in field order: 26 /
// 25.4 is 1.02 and 127 / 25.4 is 5. A swapped field would show at once.
TEST(LineRule, MapsTheLayerOrPassesTheLineOver) {
    struct Case {
        const char* layer;
        const char* expected;
    } const cases[] = {
        {"2", "FT\r\n0 0 1 2 3 4 5 16 1 0 0\r\n"},
        {"16", "FT\r\n0 0 1 2 3 4 5 1 1 0 0\r\n"},
        {"20", "FT\r\n0 0 1 2 3 4 5 17 1 0 0\r\n"},
        {"21", "FT\r\n0 0 1 2 3 4 5 17 1 0 0\r\n"},
        {"0", ""},
        {"1", ""},
        {"17", ""},
        {"$10", "FT\r\n0 0 1 2 3 4 5 1 1 0 0\r\n"},  // hexadecimal 16
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        const std::string text =
            Record({"Linie", c.layer, "", "", "", "26", "51", "77", "102", "127"}, "rest");
        std::string_view line = text;
        const bool converted = ApplyLineRule(line, state, output.Out());
        EXPECT_EQ(c.expected, output.Bytes()) << "layer " << c.layer;
        // An empty expected output stands for a line passed over, so the result is checked against
        // the same column.
        EXPECT_EQ(*c.expected != '\0', converted) << "layer " << c.layer;
        if (!converted) {
            // The keyword and the layer are already consumed when the rule declines; whatever
            // handles the line next sees it from the third field on.
            EXPECT_EQ(Record({"", "", "", "26", "51", "77", "102", "127"}, "rest"), line);
        }
    }
}

TEST(LineRule, AFailingFieldLeavesTheKindLineAndTheValuesBeforeIt) {
    struct Case {
        std::string line;
        const char* residue;
        const char* message;
    } const cases[] = {
        // nine tabs: the width is the text after the last tab, never a field
        {Record({"Linie", "16", "", "", "", "2540", "0", "5080", "2540"}, "254"),
         "FT\r\n0 0 100 0 200 100 ", "'' is not a valid integer value"},
        {Record({"Linie", "16", "", "", "", "12.7", "0", "5080", "2540", "254"}), "FT\r\n0 0 ",
         "'12.7' is not a valid integer value"},
        {Record({"Linie", "16", "", "", "", "2540", "0", "5080", " 2540 ", "254"}),
         "FT\r\n0 0 100 0 200 ", "' 2540 ' is not a valid integer value"},
        {Record({"Linie", "sixteen", "", "", "", "2540", "0", "5080", "2540", "254"}), "",
         "'sixteen' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        std::string_view line = c.line;
        // Blanks round an integer field make it invalid, and the message quotes them unchanged.
        // The layer is parsed before the kind line is written, which is why a bad layer leaves no
        // output at all.
        EXPECT_EQ(c.message,
                  FailureMessage<EConvertError>([&] { ApplyLineRule(line, state, output.Out()); }));
        EXPECT_EQ(c.residue, output.Bytes()) << c.message;
    }
}

}  // namespace
}  // namespace padloom
