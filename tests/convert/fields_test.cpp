#include "convert/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace padloom {
namespace {

struct TakeCase {
    std::string_view line;
    std::string_view field;
    std::string_view rest;
};

TEST(TakeField, TakesTheTextBeforeTheFirstTab) {
    const TakeCase cases[] = {
        {"a\tb\tc", "a", "b\tc"},
        {"abc\t", "abc", ""},  // the only tab at the end leaves an empty line
        {"\tb", "", "b"},      // a leading tab gives an empty field
        {"\t\tc", "", "\tc"},  // two tabs in a row: the empty field between them
        {"abc", "", "abc"},    // no tab: empty field, line unchanged
        {"", "", ""},
        {" 1 \tx", " 1 ", "x"},  // blanks stay
        {"a;b\tc", "a;b", "c"},  // only the tab separates
        {std::string_view("a\0b\tc", 5), std::string_view("a\0b", 3), "c"},
    };
    for (const TakeCase& c : cases) {
        std::string_view line = c.line;
        std::string_view field = "stale";
        TakeField(line, FieldSeparator, field);
        EXPECT_EQ(c.field, field) << "line '" << c.line << "'";
        EXPECT_EQ(c.rest, line) << "line '" << c.line << "'";
    }
}

TEST(TakeField, OnceTheTabsRunOutEveryFieldIsEmptyAndTheLineStays) {
    std::string_view line = "1\t2\tafter";
    std::string_view field;
    TakeField(line, FieldSeparator, field);
    TakeField(line, FieldSeparator, field);
    EXPECT_EQ("2", field);
    for (int i = 0; i < 3; ++i) {
        TakeField(line, FieldSeparator, field);
        EXPECT_EQ("", field);
        EXPECT_EQ("after", line);  // the text after the last tab is never a field
    }
}

TEST(TakeFields, LeavesTheLastFieldTakenAndTheRestAfterIt) {
    std::string_view line = "a\tb\tc\td\te";
    std::string_view field;
    TakeFields(line, 4, field);
    EXPECT_EQ("d", field);
    EXPECT_EQ("e", line);
    TakeFields(line, 1, field);
    EXPECT_EQ("", field);
    EXPECT_EQ("e", line);
}

// TakeFields searches eight bytes at a time: tabs at every offset of a word,
// fields longer than a word, and bytes next to a tab in value (8, 10, 0x89)
// or with the high bit set must give what one TakeField after another gives.
TEST(TakeFields, AgreesWithTakeFieldOnEveryTabPosition) {
    const char fillers[] = {'x', '\0', '\x08', '\n', '\x89', '\xff'};
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t step = 1; step <= 19; ++step) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += (i + 1) % step == 0 ? '\t' : fillers[(i * 7 + step) % sizeof fillers];
            }
            for (int count = 1; count <= 6; ++count) {
                std::string_view expectedLine = text;
                std::string_view expectedField = "unset";
                for (int i = 0; i < count; ++i) {
                    TakeField(expectedLine, FieldSeparator, expectedField);
                }
                std::string_view line = text;
                std::string_view field = "unset";
                TakeFields(line, count, field);
                EXPECT_EQ(expectedField, field) << length << " " << step << " " << count;
                EXPECT_EQ(expectedLine, line) << length << " " << step << " " << count;
                EXPECT_EQ(expectedLine.data(), line.data());
            }
        }
    }
}

TEST(DropThroughSeparator, RemovesUpToAndIncludingTheFirstSeparator) {
    const TakeCase cases[] = {
        {"a\tb", "", "b"}, {"a\t", "", ""}, {"ab", "", "ab"}, {"\t\t", "", "\t"}, {"", "", ""},
    };
    for (const TakeCase& c : cases) {
        std::string_view line = c.line;
        DropThroughSeparator(line, FieldSeparator);
        EXPECT_EQ(c.rest, line) << "line '" << c.line << "'";
    }
    std::string_view line = "a--b--c";
    DropThroughSeparator(line, "--");
    EXPECT_EQ("b--c", line);
}

TEST(ContainsKeyword, IsCaseSensitiveAndIgnoresWordBounds) {
    struct Case {
        std::string_view line;
        std::string_view keyword;
        bool found;
    } const cases[] = {
        {"Linie\t16\t", "Linie", true},
        {"x\tLinie", "Linie", true},
        {"Textfeld", "Text", true},     // inside a longer word
        {"PENDING", "END", true},       // inside a name
        {"linie\t16", "Linie", false},  // small letters
        {"LINIE\t16", "Linie", false},  // capitals
        {"xBEGINx", "BEGIN", true},
        {"begin", "BEGIN", false},
        {"", "END", false},  // an empty line holds no keyword
        {"EN\tD", "END", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, ContainsKeyword(c.line, c.keyword)) << c.line << " / " << c.keyword;
    }
}

}  // namespace
}  // namespace padloom
