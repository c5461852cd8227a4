// Hand-made listings under tests/data/<case>/ convert byte for byte into the
// expected.pcb beside them, worked out by hand from the conversion rules.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/convert/conversionrun.h"
#include "tests/convert/decimalmarkscope.h"

namespace padloom {
namespace {

using testing::ReadBytes;

// Shows a line with its CR and other control bytes visible.
std::string Visible(std::string_view line) {
    std::string shown;
    for (unsigned char c : line) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c < 32 || c > 126) {
            static const char hex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// Empty when the texts are equal; otherwise the first line (counted from 1,
// split after each LF) in which they differ, with both versions.
std::string FirstDifference(std::string_view expected, std::string_view actual) {
    std::size_t number = 1;
    while (!expected.empty() || !actual.empty()) {
        const std::size_t e = expected.find('\n');
        const std::size_t a = actual.find('\n');
        const std::string_view expectedLine = expected.substr(0, e == expected.npos ? e : e + 1);
        const std::string_view actualLine = actual.substr(0, a == actual.npos ? a : a + 1);
        if (expectedLine != actualLine) {
            return "line " + std::to_string(number) + ":\n  expected: " + Visible(expectedLine) +
                   (expected.empty() ? "(end of file)" : "") +
                   "\n  actual:   " + Visible(actualLine) + (actual.empty() ? "(end of file)" : "");
        }
        expected.remove_prefix(expectedLine.size());
        actual.remove_prefix(actualLine.size());
        ++number;
    }
    return {};
}

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, ConvertsToTheExpectedFile) {
    testing::DecimalMarkScope point('.');
    const std::string folder = std::string(PADLOOM_TEST_DATA) + "/" + GetParam();
    testing::TempFolder output;
    const testing::ConversionRun run =
        testing::ConvertPaths(folder + "/listing.txt", output.File("board.pcb"));
    EXPECT_EQ("", run.failure);
    EXPECT_EQ(std::vector<std::string>{"File has been converted."}, run.shown);
    const std::string expected = ReadBytes(folder + "/expected.pcb");
    ASSERT_FALSE(expected.empty()) << "no expected.pcb in " << folder;
    EXPECT_EQ("", FirstDifference(expected, run.output));
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden,
                         ::testing::Values(
                             // lines without a keyword, keywords in other letter case, markers
                             // before the component section: only the header and ENDPCB
                             "header-only",
                             // every free record kind on every mapped layer, lengths cut and
                             // rounded, angles with fractions, passed-over layers 0, 1 and 17
                             "free-primitives",
                             // free pad, three component blocks, component primitives of every
                             // kind, pads numbered on across sections, ENDCOMP at every marker
                             "components",
                             // LF and CR LF, lone CRs dropped in the header and in a field,
                             // nothing read after a Ctrl-Z
                             "line-ends",
                             // rectangle and text rests converted once more, strings that hold
                             // keywords, a rest that opens the component section
                             "rests"));

}  // namespace
}  // namespace padloom
