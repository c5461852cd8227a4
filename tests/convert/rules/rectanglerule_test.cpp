/*
 * Feeds single tab-separated records to ApplyRectangleRule and checks three results together: the
 * return value, the bytes written, and what is left of the line. The line goes in as a string_view
 * that the rule shortens as it takes fields, so the string behind it has to outlive the call. A
 * mapped layer gives four tracks and true, and an unmapped one gives false and no output. A field
 * that can't be converted throws, again with no output. Each case gets its own output and state,
 * so nothing carries over between cases.
 */
#include "convert/rules/rectanglerule.h"

#include <gtest/gtest.h>

#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom {
namespace {

using testing::FailureMessage;
using testing::Record;
using testing::RuleOutput;

// Coordinates are divided by 25.4: the corner 254, 508 becomes 10, 20 and the extents 127, 254
// become 5, 10. The tracks run from 10 20 to 10 30, 15 30, 15 20 and back, each starting where the
// one before ended. Layer 20 comes out as 17.
TEST(RectangleRule, WritesFourTracksRoundTheOutline) {
    RuleOutput output;
    ConversionState state;
    const std::string text =
        Record({"Rechteck", "20", "1", "0", "x", "254", "508", "127", "254"}, "Linie\t16");
    std::string_view line = text;
    EXPECT_TRUE(ApplyRectangleRule(line, state, output.Out()));
    EXPECT_EQ(
        "FT\r\n0 0 10 20 10 30 6 17 1 0 0\r\n"
        "FT\r\n0 0 10 30 15 30 6 17 1 0 0\r\n"
        "FT\r\n0 0 15 30 15 20 6 17 1 0 0\r\n"
        "FT\r\n0 0 15 20 10 20 6 17 1 0 0\r\n",
        output.Bytes());
    EXPECT_EQ("Linie\t16", line);  // the rest goes on to the later keyword tests
}

// Corner and extents are converted separately and then added, so the far side carries both
// effects: 38 / 25.4 is 1.496 and gives 1, while 39 / 25.4 is 1.535 and gives 2, which puts the
// far corner at 1 + 1, 1 + 2.
TEST(RectangleRule, RoundsTheExtentsAndCutsTheCorner) {
    struct Case {
        const char* name;
        std::string line;
        std::string expected;
    } const cases[] = {
        // corner 38 and 50 both cut to 1; extents 38 and 39 round to 1 and 2
        {"cut and rounded", Record({"Rechteck", "2", "", "", "", "38", "50", "38", "39"}),
         "CT\r\n0 0 1 1 1 3 6 16 1 0 0\r\nCT\r\n0 0 1 3 2 3 6 16 1 0 0\r\n"
         "CT\r\n0 0 2 3 2 1 6 16 1 0 0\r\nCT\r\n0 0 2 1 1 1 6 16 1 0 0\r\n"},
        // a real corner with a fraction is cut; extent 126 rounds to 5, -30 to -1
        {"fractions", Record({"Rechteck", "21", "", "", "", "12.7", "76.2", "126", "-30"}),
         "CT\r\n0 0 0 3 0 2 6 17 1 0 0\r\nCT\r\n0 0 0 2 5 2 6 17 1 0 0\r\n"
         "CT\r\n0 0 5 2 5 3 6 17 1 0 0\r\nCT\r\n0 0 5 3 0 3 6 17 1 0 0\r\n"},
        // negative zeros from -10 and their sums are all written "0"
        {"negative zeros", Record({"Rechteck", "16", "", "", "", "-10", "-10", "10", "-10"}),
         "CT\r\n0 0 0 0 0 0 6 1 1 0 0\r\nCT\r\n0 0 0 0 0 0 6 1 1 0 0\r\n"
         "CT\r\n0 0 0 0 0 0 6 1 1 0 0\r\nCT\r\n0 0 0 0 0 0 6 1 1 0 0\r\n"},
        // field 9 across the line's 64th byte: the tabs of the first 64 bytes
        // end with field 8's, and a long rest follows
        {"long line",
         Record({"Rechteck", "20", "1", "0", std::string(33, 'n'), "254", "508", "127", "254"},
                "Linie\t16\t" + std::string(100, 'r')),
         "CT\r\n0 0 10 20 10 30 6 17 1 0 0\r\nCT\r\n0 0 10 30 15 30 6 17 1 0 0\r\n"
         "CT\r\n0 0 15 30 15 20 6 17 1 0 0\r\nCT\r\n0 0 15 20 10 20 6 17 1 0 0\r\n"},
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        // Inside a component the tracks start with CT instead of FT.
        state.InComponent = true;
        std::string_view line = c.line;
        EXPECT_TRUE(ApplyRectangleRule(line, state, output.Out())) << c.name;
        EXPECT_EQ(c.expected, output.Bytes()) << c.name;
    }
}

TEST(RectangleRule, ALayerOutsideTheMapPassesTheLineOver) {
    // 17 is what layers 20 and 21 are written as, but as an input layer it is not in the map.
    for (const char* layer : {"0", "1", "17", "3", "-2"}) {
        RuleOutput output;
        ConversionState state;
        // the later fields would fail: they are never read
        const std::string text = Record({"Rechteck", layer, "x", "", "", "bad", "", "1.5", ""});
        std::string_view line = text;
        EXPECT_FALSE(ApplyRectangleRule(line, state, output.Out())) << layer;
        EXPECT_EQ("", output.Bytes()) << layer;
        // The keyword and the layer are consumed even though the rule returns false, so the line
        // now starts at field 3.
        EXPECT_EQ(Record({"x", "", "", "bad", "", "1.5", ""}), line) << layer;
    }
}

// The corner may have a fraction but the layer and the extents must be whole numbers, hence the
// two kinds of message.
TEST(RectangleRule, AFailingFieldLeavesNothingOfTheRectangle) {
    struct Case {
        std::string line;
        std::string message;
    } const cases[] = {
        {Record({"Rechteck", "20", "", "", "", "254", "508", "12.5", "254"}),
         "'12.5' is not a valid integer value"},
        {Record({"Rechteck", "20", "", "", "", "254", "508", "127"}, "254"),  // field 9 missing
         "'' is not a valid integer value"},
        {Record({"Rechteck", "20", "", "", "", "254", "abc", "127", "254"}),
         "'abc' is not a valid floating point value"},
        {Record({"Rechteck", "20.0", "", "", "", "254", "508", "127", "254"}),
         "'20.0' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        RuleOutput output;
        ConversionState state;
        std::string_view line = c.line;
        EXPECT_EQ(c.message, FailureMessage<EConvertError>(
                                 [&] { ApplyRectangleRule(line, state, output.Out()); }));
        // Empty output even when only the last field is bad shows that all fields are converted
        // before the first track is written.
        EXPECT_EQ("", output.Bytes()) << c.message;
    }
}

// 1e500 is well-formed but above the largest double, about 1.8e308, so it raises EOverflow rather
// than EConvertError.
TEST(RectangleRule, ACornerBeyondTheDoubleRangeOverflowsBeforeAnythingIsWritten) {
    RuleOutput output;
    ConversionState state;
    const std::string text = Record({"Rechteck", "20", "", "", "", "1e500", "508", "127", "254"});
    std::string_view line = text;
    EXPECT_EQ("Floating point overflow",
              FailureMessage<EOverflow>([&] { ApplyRectangleRule(line, state, output.Out()); }));
    EXPECT_EQ("", output.Bytes());
}

}  // namespace
}  // namespace padloom
