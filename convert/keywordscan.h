#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace padloom {

// The keywords that pick a line's record kind, one bit each, so that one pass
// over a line answers every keyword test of the dispatch.
enum KeywordBit : unsigned {
    RectangleKeyword = 1u << 0,  // "Rechteck"
    LineKeyword = 1u << 1,       // "Linie"
    ArcKeyword = 1u << 2,        // "Torus"
    TextKeyword = 1u << 3,       // "Text"
    PadKeyword = 1u << 4,        // "Punkt"
    PackageKeyword = 1u << 5,    // "Gehaeuse"
    EndKeyword = 1u << 6,        // "END"
    ComponentKeyword = 1u << 7,  // "Bauteil"
};

// The keywords whose rules convert a line into records, in the order the
// dispatch tests them: the lowest bit present wins.
inline constexpr unsigned RecordKeywords =
    RectangleKeyword | LineKeyword | ArcKeyword | TextKeyword | PadKeyword;

// The keywords as text: texts[i] has the bit 1u << i, the record keywords
// first. startOrder is the order in which a line's start is compared with the
// record keywords, the commonest first; any order gives the same answer.
// commonWords are words that stand on most listing lines besides the
// keywords: their letters make poor marks for the scan to look for. The
// scan's vector form works out what else it needs from this table.
struct KeywordTable {
    static constexpr std::size_t Size = 8;
    static constexpr std::size_t Records = 5;
    std::array<std::string_view, Size> texts;
    std::array<std::size_t, Records> startOrder;
    std::string_view commonWords;
};

inline constexpr KeywordTable ListingKeywords = {
    {"Rechteck", "Linie", "Torus", "Text", "Punkt", "Gehaeuse", "END", "Bauteil"},
    {1, 4, 3, 2, 0},  // lines, pads, texts, arcs, rectangles
    "round vector",   // every pad's shape, every text's font
};
static_assert(RecordKeywords == (1u << KeywordTable::Records) - 1);

// The keywords of the line, as ContainsKeyword would find each of them:
// case-sensitive, anywhere, no word bounds.
//   "Linie\t2\tText" -> LineKeyword | TextKeyword   "ENDE" -> EndKeyword
unsigned KeywordsIn(std::string_view line);

// The same, byte by byte: the form every target builds, and the one
// KeywordsIn is checked and measured against where it has a vector form.
unsigned KeywordsInPlain(std::string_view line);

// What the dispatch needs of KeywordsIn: the same bits where the line holds
// no record keyword, else only the first record keyword in bit order, whose
// rule the line goes to; the bits after it cannot change where it goes.
//   "Punkt\t1\tLinie" -> LineKeyword   "Bauteil\tEND" -> ComponentKeyword | EndKeyword
unsigned DispatchKeywordsIn(std::string_view line);

// The same, from KeywordsInPlain.
unsigned DispatchKeywordsInPlain(std::string_view line);

}  // namespace padloom
