#include "convert/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "textio/byteblocks.h"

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

// Fields by absolute number: each Take passes the fields between, and the
// rest is the text after the field's tab, or after the last tab once none is
// left; the line becomes the last rest when the cursor is gone.
TEST(FieldCursor, TakesRisingFieldNumbersAndLeavesTheRest) {
    struct Step {
        int number;
        std::string_view field;
        std::string_view rest;
    };
    struct Case {
        std::string_view line;
        std::vector<Step> steps;
    } const cases[] = {
        {"a\tb\tc\td\te", {{4, "d", "e"}, {5, "", "e"}}},
        {"a\tb\tc\td\te", {{1, "a", "b\tc\td\te"}, {2, "b", "c\td\te"}, {3, "c", "d\te"}}},
        {"a\tb\tc", {{2, "b", "c"}, {17, "", "c"}}},
        // the tabs run out on the way to the field: the line keeps its last rest
        {"a\tb\tc", {{3, "", "c"}}},
        {"a\tb\tc", {{17, "", "c"}}},
        {"no tab", {{1, "", "no tab"}, {9, "", "no tab"}}},
        {"", {{2, "", ""}}},
        {"1\t2\t\t\t\t6\t7\t",
         {{2, "2", "\t\t\t6\t7\t"}, {6, "6", "7\t"}, {7, "7", ""}, {8, "", ""}}},
        {"\t\t", {{1, "", "\t"}, {2, "", ""}, {3, "", ""}}},
    };
    for (const Case& c : cases) {
        std::string_view line = c.line;
        {
            FieldCursor fields(line);
            for (const Step& step : c.steps) {
                EXPECT_EQ(step.field, fields.Take(step.number))
                    << "'" << c.line << "' " << step.number;
                EXPECT_EQ(step.rest, fields.Rest()) << "'" << c.line << "' " << step.number;
                EXPECT_EQ(c.line, line) << "'" << c.line << "' " << step.number;
            }
        }
        EXPECT_EQ(c.steps.back().rest, line) << "'" << c.line << "'";
    }
}

// The cursor finds the tabs a mask at a time: tabs at every offset of a block,
// fields longer than a block, lines longer than a mask, and bytes next to a tab in value (8, 10,
// 0x89) or with the high bit set must give what one TakeField after another gives, by the generic
// search of any separator.
TEST(FieldCursor, AgreesWithTakeFieldOnEveryTabPosition) {
    const char fillers[] = {'x', '\0', '\x08', '\n', '\x89', '\xff'};
    // TakeField on the tab itself goes through the cursor; the same search by
    // a separator of two characters, with the tab doubled, is the reference.
    const auto doubled = [](std::string_view text) {
        std::string twice;
        for (const char c : text) {
            twice += c;
            if (c == '\t') {
                twice += '\t';
            }
        }
        return twice;
    };
    for (std::size_t length = 0; length <= 150; ++length) {
        for (std::size_t step = 1; step <= 19; ++step) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += (i + 1) % step == 0 ? '\t' : fillers[(i * 7 + step) % sizeof fillers];
            }
            const std::string reference = doubled(text);
            for (int first = 1; first <= 3; ++first) {
                for (int gap = 1; gap <= 4; ++gap) {
                    std::string_view expectedLine = reference;
                    std::string_view expectedField = "unset";
                    std::string_view line = text;
                    FieldCursor fields(line);
                    int taken = 0;
                    for (const int number : {first, first + gap}) {
                        for (; taken < number; ++taken) {
                            TakeField(expectedLine, "\t\t", expectedField);
                        }
                        const std::string_view field = fields.Take(number);
                        const auto where = [&] {
                            return std::to_string(length) + " " + std::to_string(step) + " " +
                                   std::to_string(number);
                        };
                        EXPECT_EQ(expectedField, field) << where();
                        const std::string_view rest = fields.Rest();
                        EXPECT_EQ(doubled(rest), expectedLine) << where();
                        EXPECT_EQ(rest.data() + rest.size(), text.data() + text.size());
                    }
                }
            }
        }
    }
}

// Any two field numbers, near and far apart, on lines whose tabs lie within
// one mask or across several: the field and the rest are those of a search
// for one tab after another.
TEST(FieldCursor, TakesAnyTwoFieldNumbersAsATabSearchFindsThem) {
    // Field `number` of the text and the rest after its tab, by std::string_view::find.
    const auto byFind = [](std::string_view rest, int number, std::string_view& field) {
        field = {};
        for (int i = 0; i < number; ++i) {
            const std::size_t tab = rest.find('\t');
            if (tab == std::string_view::npos) {
                field = {};
                return rest;
            }
            field = rest.substr(0, tab);
            rest.remove_prefix(tab + 1);
        }
        return rest;
    };
    for (const std::size_t width : {0, 1, 2, 5, 9}) {
        std::string text;
        for (int i = 1; i <= 24; ++i) {
            text +=
                std::string(width + static_cast<std::size_t>(i % 3), static_cast<char>('a' + i));
            text += '\t';
        }
        text += "end";
        for (int first = 1; first <= 26; ++first) {
            for (int second = first + 1; second <= 27; ++second) {
                std::string_view line = text;
                FieldCursor fields(line);
                for (const int number : {first, second}) {
                    std::string_view expectedField;
                    const std::string_view expectedLine = byFind(text, number, expectedField);
                    EXPECT_EQ(expectedField, fields.Take(number))
                        << width << " " << first << " " << second;
                    EXPECT_EQ(expectedLine.data(), fields.Rest().data()) << width << " " << number;
                    EXPECT_EQ(expectedLine, fields.Rest()) << width << " " << number;
                }
            }
        }
    }
}

// Every form of the tab search the target builds: the plain 64-bit one on
// every target, beside the vector one where there is one.
constexpr std::uint64_t (*TabMaskForms[])(const char*, const char*, const char*) = {
    TabMask,
    TabMaskWith<byteblocks::WordBlocks>,
#if defined(__SSE2__)
    TabMaskWith<byteblocks::Sse2Blocks>,
#endif
};

// The block-wide searches and the byte loop: one tab at every place of texts
// past a whole mask, next to bytes that differ from a tab in one bit or carry
// the high bit, and random texts dense and sparse in tabs, from every start
// and with the bytes read beginning at the text or just before the start.
TEST(TabMask, AgreesWithThePlainFormOnEveryTabPosition) {
    const char fillers[] = {'x', '\0', '\x08', '\x0b', '\x19', '\x89', '\xff'};
    const auto expectBothFormsAgree = [](const std::string& text) {
        const char* const last = text.data() + text.size();
        for (const char* at = text.data(); at <= last; ++at) {
            const std::uint64_t plain = TabMaskPlain(at, last);
            for (std::size_t i = 0; i < TabMaskBytes; ++i) {
                const bool tab = at + i < last && at[i] == '\t';
                ASSERT_EQ(tab, (plain >> i & 1) != 0) << "size " << text.size() << " bit " << i;
            }
            for (const auto form : TabMaskForms) {
                ASSERT_EQ(plain, form(text.data(), at, last)) << "size " << text.size();
                ASSERT_EQ(plain, form(at, at, last)) << "size " << text.size();
            }
        }
    };
    for (std::size_t size = 0; size <= 150; ++size) {
        std::string text(size, 'a');
        for (std::size_t i = 0; i < size; ++i) {
            text[i] = fillers[(i * 5 + size) % sizeof fillers];
        }
        expectBothFormsAgree(text);
        for (std::size_t at = 0; at < size; at += 1 + size / 40) {
            std::string tabbed = text;
            tabbed[at] = '\t';
            expectBothFormsAgree(tabbed);
        }
    }
    std::mt19937 random(9);
    for (int i = 0; i < 1000; ++i) {
        std::string text(random() % 140, 'a');
        const unsigned density = 1 + random() % 12;
        for (char& c : text) {
            c = random() % density == 0 ? '\t' : fillers[random() % sizeof fillers];
        }
        expectBothFormsAgree(text);
    }
}

// TakeField and DropThroughSeparator on the tab are the cursor's first field.
TEST(FieldCursor, TakeFieldAndDropThroughSeparatorAreItsFirstField) {
    const std::string_view lines[] = {"a\tb\tc", "abc\t", "\tb", "\t\tc", "abc", "", "a;b\tc"};
    for (const std::string_view text : lines) {
        std::string_view byCursor = text;
        const std::string_view expected = FieldCursor(byCursor).Take(1);
        std::string_view line = text;
        std::string_view field = "stale";
        TakeField(line, FieldSeparator, field);
        EXPECT_EQ(expected, field) << text;
        EXPECT_EQ(byCursor, line) << text;
        EXPECT_EQ(byCursor.data(), line.data()) << text;
        line = text;
        DropThroughSeparator(line, FieldSeparator);
        EXPECT_EQ(byCursor.data(), line.data()) << text;
        EXPECT_EQ(byCursor, line) << text;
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
