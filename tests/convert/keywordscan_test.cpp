#include "convert/keywordscan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "convert/fields.h"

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

}  // namespace
}  // namespace padloom
