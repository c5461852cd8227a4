#include "convert/pcbascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/testfiles.h"
#include "textio/failures.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

using testing::RuleOutput;

// Numbers are formatted in place, in the writer's buffer, or through
// WriteText when the piece could fill it. Every digit count, both signs,
// negative zero, fractions and wholes beyond 32 bits, among literals of
// several lengths, with the buffer at every fill level across 128-byte
// blocks, must give FormatInteger's and FormatReal's text, one blank after
// each token and the line end after the last.
TEST(PcbAsciiWriter, WritesTokensWithOneBlankBetweenAndEndsTheLine) {
    const Integer integers[] = {
        0,        7,         -7,        10,         99,         -100,           999,     1000,
        -9999,    10000,     99999,     100000,     999999,     1000000,        9999999, 10000000,
        99999999, 100000000, 999999999, 1000000000, 2147483647, -2147483647 - 1};
    const double reals[] = {0.0,   -0.0,           12.0,         -12.0,         45.5,
                            -0.25, 2147483647.0,   2147483648.0, -2147483648.0, -2147483649.0,
                            1e15,  123456789012.0, 1e300};
    const std::string_view literals[] = {"0", "1", "17", "0.000"};
    RuleOutput output;
    std::string expected;
    for (int round = 0; round < 40; ++round) {
        const std::string_view literal = literals[round % 4];
        for (const Integer value : integers) {
            output.Out().Value(value);
            expected += FormatInteger(value) + " ";
            output.Out().Literal(literal);
            expected += std::string(literal) + " ";
        }
        for (const double value : reals) {
            output.Out().Value(value);
            expected += FormatReal(value) + " ";
        }
        output.Out().LastLiteral(literal);
        expected += std::string(literal) + "\r\n";
    }
    EXPECT_EQ(expected, output.Bytes());
}

// A line of literals alone, and the lines the writer makes whole.
TEST(PcbAsciiWriter, WritesWholeLinesWithTheLineEnd) {
    RuleOutput output;
    PcbAsciiWriter& out = output.Out();
    out.WriteHeader();
    out.WriteKindLine(RecordKind::Track, false);
    out.Literal(TrackLine::Column1);
    out.LastLiteral(TrackLine::Column2);
    out.WriteKindLine(RecordKind::Pad, true);
    out.LastLiteral(PadLine::Column7);
    out.WriteDesignator(12);
    out.WritePadName(-7);
    out.WriteLine();
    out.WriteEndComponent();
    out.WriteFooter();
    EXPECT_EQ(
        "PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\nFT\r\n0 0\r\nCP\r\n1\r\n$12\r\n-7\r\n"
        "\r\nENDCOMP\r\nENDPCB\r\n",
        output.Bytes());
}

// Each token goes out with its blank before the next one is given: what a
// destination holds between two tokens ends in exactly one blank.
TEST(PcbAsciiWriter, EachTokenIsWrittenWithItsBlankAtOnce) {
    RuleOutput output;
    PcbAsciiWriter& out = output.Out();
    out.Literal(ComponentLine::Column1);
    out.Value(Integer{-30});
    out.Value(90.5);
    out.Literal(ComponentLine::Rotation);
    EXPECT_EQ("0 -30 90.5 0.000 ", output.Bytes());
}

// A run of literal columns is one piece: at every fill level of the buffer,
// across its 128-byte blocks, it gives what its tokens one by one give.
TEST(PcbAsciiWriter, LiteralRunsWriteWhatTheirTokensWrite) {
    RuleOutput runs;
    RuleOutput tokens;
    for (int round = 0; round < 150; ++round) {
        runs.Out().Literals<TrackLine::Column1, TrackLine::Column2>();
        tokens.Out().Literal(TrackLine::Column1);
        tokens.Out().Literal(TrackLine::Column2);
        runs.Out().Value(Integer{round});
        tokens.Out().Value(Integer{round});
        runs.Out().Literals<StringLine::Column7, StringLine::Column8, StringLine::ComponentLayer>();
        tokens.Out().Literal(StringLine::Column7);
        tokens.Out().Literal(StringLine::Column8);
        tokens.Out().Literal(StringLine::ComponentLayer);
        runs.Out()
            .LastLiterals<ComponentLine::Column11, ComponentLine::Rotation,
                          ComponentLine::Column13>();
        tokens.Out().Literal(ComponentLine::Column11);
        tokens.Out().Literal(ComponentLine::Rotation);
        tokens.Out().LastLiteral(ComponentLine::Column13);
        runs.Out().LastLiterals<PadLine::Column12>();
        tokens.Out().LastLiteral(PadLine::Column12);
    }
    const std::string expected = tokens.Bytes();
    EXPECT_EQ(expected.substr(0, 27), "0 0 0 0 1 17 0 0.000 1\r\n0\r\n");  // the first round
    EXPECT_EQ(expected, runs.Bytes());
}

// A writer that is not open takes no piece: a run fails as its first token.
TEST(PcbAsciiWriter, ALiteralRunOnAClosedWriterFailsAsItsFirstToken) {
    TextWriter closed;
    PcbAsciiWriter out(closed);
    const auto codeOf = [](auto write) {
        try {
            write();
        } catch (const EInOutError& failure) {
            return failure.Code();
        }
        return 0;
    };
    const int expected = codeOf([&] { out.Literal(TrackLine::Column1); });
    EXPECT_NE(0, expected);
    EXPECT_EQ(expected, codeOf([&] { out.Literals<TrackLine::Column1, TrackLine::Column2>(); }));
    EXPECT_EQ(expected,
              codeOf([&] { out.LastLiterals<TrackLine::Column1, TrackLine::Column2>(); }));
    EXPECT_EQ(expected, codeOf([&] { out.WritePadName(100); }));
    EXPECT_EQ(expected, codeOf([&] { out.WriteKindLine(RecordKind::Pad, false); }));
    EXPECT_EQ(expected, codeOf([&] { out.WriteLine("text"); }));
}

}  // namespace
}  // namespace padloom
