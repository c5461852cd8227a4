#include "convert/keywordscan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/fields.h"
#include "convert/keywordkernel.h"

namespace padloom {
namespace {

struct KeywordCase {
    std::string_view keyword;
    unsigned bit;
};

constexpr KeywordCase Keywords[] = {
    {"Rechteck", RectangleKeyword},
    {"Linie", LineKeyword},
    {"Torus", ArcKeyword},
    {"Text", TextKeyword},
    {"Punkt", PadKeyword},
    {"Gehaeuse", PackageKeyword},
    {"END", EndKeyword},
    {"Bauteil", ComponentKeyword},
};

// What one ContainsKeyword per keyword finds.
unsigned KeywordsOneByOne(std::string_view line) {
    unsigned found = 0;
    for (const KeywordCase& k : Keywords) {
        if (ContainsKeyword(line, k.keyword)) {
            found |= k.bit;
        }
    }
    return found;
}

TEST(KeywordsIn, FindsWhatEachKeywordTestFinds) {
    const std::string_view lines[] = {
        "",
        "Linie\t2\tText",
        "ENDE",
        "END",
        "EN",
        "linie\tTEXT\tend\tbauteil",      // case counts
        "TTorusText",                     // a first letter right before a keyword
        "Rechtec",                        // cut short at the end
        "Signal\tGND\tREV 2\tPLL\tBus",   // first letters without keywords
        "\tTexte\tPunkte\tBauteile\t\t",  // no word bounds
        "Gehaeus\tGehaeuse",
    };
    for (std::string_view line : lines) {
        EXPECT_EQ(KeywordsOneByOne(line), KeywordsIn(line)) << line;
        EXPECT_EQ(KeywordsOneByOne(line), KeywordsInPlain(line)) << line;
    }
}

// The line is scanned sixteen bytes at a time with a short end of its own:
// every keyword at every offset around those blocks, whole and cut short by
// the end of the line.
TEST(KeywordsIn, FindsEachKeywordAtEveryOffset) {
    for (const KeywordCase& k : Keywords) {
        for (std::size_t offset = 0; offset <= 40; ++offset) {
            const std::string padding(offset, offset % 2 ? '1' : 'E');
            const std::string line = padding + std::string(k.keyword) + "\t7";
            EXPECT_EQ(KeywordsOneByOne(line), KeywordsIn(line)) << line;
            EXPECT_EQ(KeywordsOneByOne(line), KeywordsInPlain(line)) << line;
            EXPECT_TRUE(KeywordsIn(line) & k.bit) << line;
            for (std::size_t cut = 1; cut < k.keyword.size(); ++cut) {
                const std::string_view shorter(line.data(), offset + cut);
                EXPECT_EQ(KeywordsOneByOne(shorter), KeywordsIn(shorter)) << shorter;
            }
        }
    }
}

// Random lines built from keyword pieces, first letters and tabs, so that
// keywords, near misses and repeated first letters fall across the sixteen-byte
// blocks and the line's end at random: the vector form and the byte loop agree.
TEST(KeywordsIn, AgreesWithThePlainFormOnRandomLines) {
    const std::string_view pieces[] = {"Rechteck", "Linie",   "Torus", "Text", "Punkt", "Gehaeuse",
                                       "END",      "Bauteil", "Rech",  "Lin",  "To",    "Te",
                                       "EN",       "B",       "\t",    "1",    "-2.54", "GND"};
    std::mt19937 random(20261215);
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        const std::size_t target = random() % 70;
        while (line.size() < target) {
            line += pieces[random() % std::size(pieces)];
        }
        line.resize(target);  // cuts the last piece anywhere
        EXPECT_EQ(KeywordsInPlain(line), KeywordsIn(line)) << line;
        const std::string_view shifted = std::string_view(line).substr(line.empty() ? 0 : 1);
        EXPECT_EQ(KeywordsInPlain(shifted), KeywordsIn(shifted)) << shifted;
    }
}

// What the dispatch needs: the first record keyword alone where the line
// holds one, else every keyword.
unsigned DispatchKeywordsOneByOne(std::string_view line) {
    const unsigned found = KeywordsOneByOne(line);
    return (found & RecordKeywords) != 0 ? found & (0u - found) : found;
}

TEST(DispatchKeywordsIn, KeepsOnlyTheFirstRecordKeyword) {
    const struct {
        std::string_view line;
        unsigned expected;
    } cases[] = {
        {"Punkt\t1\tGND\t0\t1\t2\t3\tLinie", LineKeyword},
        {"Linie\t16\tGND\t0\t1\t2\t3\t4\t5\tRechteck", RectangleKeyword},
        {"Linie\t16\tGND\t0\t1\t2\t3\t4\t5\tPunkt\tText", LineKeyword},
        {"Text\t16\tvector\t0\t1\t2\t3\tTorus\t1", ArcKeyword},
        {"Text\t16\tvector\t0\t1\t2\t3\tTorus-", ArcKeyword},  // at the very end
        {"Text\t16\tvector\t0\t1\t2\t3\tToru", TextKeyword},   // cut short there
        {"Punkt\t1\tGND\t0\t1\t2\t3\tTex", PadKeyword},
        {"Punkt\t1\tGND\t0\t1\t2\t3\tText", TextKeyword},
        {"Rechteck\t2\tLinie\tPunkt", RectangleKeyword},
        {"Torus\t2\tRESET\tRXD\tLinie\t1", LineKeyword},
        {"TorusText\t2\t3\t4\t5\t6\t7", ArcKeyword},  // two at the start
        {"Bauteil\tEND\tGehaeuse\t1\t2\t3\t4", ComponentKeyword | EndKeyword | PackageKeyword},
        {"Gehaeuse\tR0805\tR1\t10k\t0\t1\t2\tEN", PackageKeyword},
        {"Signal\tGND\t21\tPunkt", PadKeyword},
        {"Punkt", PadKeyword},  // shorter than a block
        {"Punkt\tLinie", LineKeyword},
        {"Lini\tPunk\tTex\tToru\tRechtec\tEN\tBautei", 0},  // keyword prefixes only
        {"Linie\t16\tGND\t0\t1\t", LineKeyword},
        // a record keyword with its first letter changed starts no record
        {"Qunkt\t1\tGND\t0\t1\t2\t3", 0},
        {"Uext\t16\tvector\t0\t1\t2", 0},
        {"Sechteck\t2\t0\t1\t2\t3", 0},
        {"Minie\t16\tGND\t0\t1\t2", 0},
        {"Uorus\t2\tRESET\t0\t1\t2", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, DispatchKeywordsOneByOne(c.line)) << c.line;
        EXPECT_EQ(c.expected, DispatchKeywordsIn(c.line)) << c.line;
        EXPECT_EQ(c.expected, DispatchKeywordsInPlain(c.line)) << c.line;
    }
}

// A line's first eight bytes are compared with each record keyword as one
// word: a start that differs from a keyword in any one bit of it, the first
// letter's lowest bit included, is no start of that keyword, in a line long
// enough for the word and short ones alike.
TEST(DispatchKeywordsIn, AStartOneBitOffAKeywordIsNotThatKeyword) {
    for (const KeywordCase& k : Keywords) {
        if ((k.bit & RecordKeywords) == 0) {
            continue;
        }
        for (std::size_t at = 0; at < k.keyword.size(); ++at) {
            for (unsigned bit = 0; bit < 8; ++bit) {
                std::string start(k.keyword);
                start[at] = static_cast<char>(start[at] ^ (1u << bit));
                for (const std::string_view rest : {"\t1\t0\t1\t2\t3\t4\t5", "\t1"}) {
                    const std::string line = start + std::string(rest);
                    EXPECT_EQ(0u, DispatchKeywordsOneByOne(line) & k.bit) << line;
                    EXPECT_EQ(DispatchKeywordsOneByOne(line), DispatchKeywordsIn(line)) << line;
                    EXPECT_EQ(DispatchKeywordsOneByOne(line), DispatchKeywordsInPlain(line))
                        << line;
                }
            }
        }
    }
}

// A line that begins with a record keyword is searched after its first byte
// for the earlier ones only, in blocks drawn back to end at the line's end:
// each earlier keyword, and a later one, at every offset and line length
// around the block bounds and past the first 64 bytes, whole and cut short.
TEST(DispatchKeywordsIn, FindsAnEarlierKeywordAtEveryOffsetAndLength) {
    const std::string_view starts[] = {"Rechteck", "Linie",    "Torus",   "Text",
                                       "Punkt",    "Gehaeuse", "Bauteil", "Signal"};
    for (const std::string_view start : starts) {
        for (const KeywordCase& k : Keywords) {
            for (std::size_t offset = start.size(); offset <= 90; ++offset) {
                std::string line(start);
                line.resize(offset, offset % 3 == 0 ? '\t' : '7');
                line += k.keyword;
                for (std::size_t tail : {0, 1, 9, 20}) {
                    const std::string whole = line + std::string(tail, 'x');
                    EXPECT_EQ(DispatchKeywordsOneByOne(whole), DispatchKeywordsIn(whole)) << whole;
                    EXPECT_EQ(DispatchKeywordsOneByOne(whole), DispatchKeywordsInPlain(whole))
                        << whole;
                }
                const std::string_view shorter(line.data(), line.size() - 1);
                EXPECT_EQ(DispatchKeywordsOneByOne(shorter), DispatchKeywordsIn(shorter))
                    << shorter;
            }
        }
    }
}

// Random listing-like lines: a keyword or a near miss first, then fields of
// keyword pieces, names with capitals and numbers, cut anywhere.
TEST(DispatchKeywordsIn, AgreesWithThePlainFormOnRandomLines) {
    const std::string_view firsts[] = {"Rechteck", "Linie", "Torus", "Text", "Punkt", "Gehaeuse",
                                       "Bauteil",  "END",   "Lini",  "Tex",  "Signal"};
    const std::string_view pieces[] = {"Rechteck", "Linie",   "Torus", "Text", "Punkt", "Gehaeuse",
                                       "END",      "Bauteil", "Rech",  "Lin",  "To",    "Te",
                                       "EN",       "RESET",   "\t",    "1",    "-2.54", "TXD"};
    std::mt19937 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        std::string line(firsts[random() % std::size(firsts)]);
        const std::size_t target = random() % 100;
        while (line.size() < target) {
            line += pieces[random() % std::size(pieces)];
        }
        if (random() % 2 != 0) {
            line.resize(target);  // cuts the last piece, or the first, anywhere
        }
        EXPECT_EQ(DispatchKeywordsInPlain(line), DispatchKeywordsIn(line)) << line;
        EXPECT_EQ(DispatchKeywordsOneByOne(line), DispatchKeywordsInPlain(line)) << line;
    }
}

// Copies of the keyword table, one with the first keyword renamed (a first
// letter outside the others' range, letters the other keywords share) and one
// with the record keywords in another order: the letters the vector form
// searches for are worked out again from each, and the dispatch still agrees
// with the byte loop and with one search per keyword.
constexpr KeywordTable RenamedKeywords = [] {
    KeywordTable table = ListingKeywords;
    table.texts[0] = "Ziel";
    return table;
}();
constexpr KeywordTable ReorderedKeywords = {
    {"Text", "Punkt", "Linie", "Torus", "Rechteck", "Gehaeuse", "END", "Bauteil"},
    {2, 1, 0, 3, 4},
    ListingKeywords.commonWords,
};

TEST(KeywordTable, MarksAndFirstLettersFollowTheTable) {
    const struct {
        const KeywordTable& table;
        std::size_t keyword;
        std::string_view marks;
        std::string_view firsts;
    } cases[] = {
        {ListingKeywords, 0, "", ""},        {ListingKeywords, 1, "h", "R"},
        {ListingKeywords, 2, "e", "RL"},     {ListingKeywords, 3, "his", "RLT"},
        {ListingKeywords, 4, "es", "RLT"},   {RenamedKeywords, 1, "l", "Z"},
        {RenamedKeywords, 2, "i", "ZL"},     {RenamedKeywords, 3, "is", "ZLT"},
        {ReorderedKeywords, 1, "x", "T"},    {ReorderedKeywords, 2, "t", "TP"},
        {ReorderedKeywords, 3, "ek", "TPL"}, {ReorderedKeywords, 4, "Tn", "TPL"},
    };
    for (const auto& c : cases) {
        const keywordkernel::Letters marks = keywordkernel::MarksBefore(c.table, c.keyword);
        const keywordkernel::Letters firsts = keywordkernel::FirstsBefore(c.table, c.keyword);
        EXPECT_EQ(c.marks, std::string_view(marks.letters.data(), marks.count))
            << c.table.texts[c.keyword];
        EXPECT_EQ(c.firsts, std::string_view(firsts.letters.data(), firsts.count))
            << c.table.texts[c.keyword];
    }
}

// One search per keyword of the table, the first record keyword alone.
template <const KeywordTable& Table>
unsigned DispatchOneByOne(std::string_view line) {
    unsigned found = 0;
    for (std::size_t i = 0; i < KeywordTable::Size; ++i) {
        if (ContainsKeyword(line, Table.texts[i])) {
            found |= 1u << i;
        }
    }
    constexpr unsigned Records = (1u << KeywordTable::Records) - 1;
    return (found & Records) != 0 ? found & (0u - found) : found;
}

template <const KeywordTable& Table>
void ExpectDispatchAgrees(std::string_view line) {
    const unsigned expected = DispatchOneByOne<Table>(line);
    EXPECT_EQ(expected, keywordkernel::DispatchKeywordsIn<Table>(line)) << line;
    EXPECT_EQ(expected, keywordkernel::DispatchKeywordsInPlain<Table>(line)) << line;
}

// Each keyword after each one at the start, at every offset and length
// around the block bounds, then random lines of keyword pieces.
template <const KeywordTable& Table>
void ExpectDispatchAgreesOnTable() {
    std::vector<std::string> pieces = {"\t", "1", "-2.54", "RESET", "TXD"};
    for (const std::string_view start : Table.texts) {
        for (const std::string_view keyword : Table.texts) {
            for (std::size_t offset = start.size(); offset <= 70; offset += 3) {
                std::string line(start);
                line.resize(offset, offset % 2 == 0 ? '\t' : '7');
                line += keyword;
                ExpectDispatchAgrees<Table>(line);
                ExpectDispatchAgrees<Table>(line + "x");
                ExpectDispatchAgrees<Table>(std::string_view(line).substr(0, line.size() - 1));
            }
        }
        pieces.emplace_back(start);
        pieces.emplace_back(start.substr(0, start.size() - 1));
    }
    std::mt19937 random(20261217);
    for (int i = 0; i < 5000; ++i) {
        std::string line(Table.texts[random() % KeywordTable::Size]);
        const std::size_t target = random() % 100;
        while (line.size() < target) {
            line += pieces[random() % pieces.size()];
        }
        if (random() % 2 != 0) {
            line.resize(target);
        }
        ExpectDispatchAgrees<Table>(line);
    }
}

TEST(KeywordTable, DispatchAgreesWithThePlainFormOnEveryTable) {
    ExpectDispatchAgreesOnTable<ListingKeywords>();
    ExpectDispatchAgreesOnTable<RenamedKeywords>();
    ExpectDispatchAgreesOnTable<ReorderedKeywords>();
}

}  // namespace
}  // namespace padloom
