#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace padloom {

// Fields of a listing line are separated by one tab.
inline constexpr std::string_view FieldSeparator = "\t";

// The tabs among the bytes [at, at + TabMaskBytes) that lie before last: bit i
// for at[i]. The bytes read start at begin (at or before at); the search may
// look at them but never at or past last.
//   "a\tb\t" -> 0b1010
inline constexpr std::size_t TabMaskBytes = 64;
std::uint64_t TabMask(const char* begin, const char* at, const char* last);
// The same, byte by byte: what TabMask is checked and measured against.
std::uint64_t TabMaskPlain(const char* at, const char* last);
// TabMask in one form of textio/byteblocks.h: the plain 64-bit form
// (WordBlocks) everywhere, the SSE2 form (Sse2Blocks) where the target has it.
// TabMask is the fastest form the target has.
template <class Blocks>
std::uint64_t TabMaskWith(const char* begin, const char* at, const char* last);

// Takes the fields of one line by their absolute numbers: field 1 is the text
// before the first tab, field k the text between the (k-1)-th and the k-th
// tab. Numbers rise from one Take to the next; the fields between are passed.
// After each Take, Rest() is what TakeField, applied once per field up to
// that number, leaves of the line: the text after the field's tab. Once no
// tab is left every field is empty and the rest is the text after the last
// tab. The line becomes the rest when the cursor is gone; a rule's later
// tests look at it only then.
//   "a\tb\tc\td" : Take(2) -> "b", rest "c\td";  Take(4) -> "", rest "d"
// The line's tabs are found a block at a time, once, as a bit mask; passing a
// field is then a bit cleared.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view& line)
        : line_(line), begin_(line.data()), last_(line.data() + line.size()) {
        at_.first = begin_;
        Scan(at_, begin_, last_, begin_);
    }
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;
    ~FieldCursor() { line_ = Rest(); }

    // Field `number`, which lies beyond every field taken before.
    std::string_view Take(int number) {
        assert(number > taken_);
        // The field ends at the `tabs`-th tab not yet passed and begins after
        // the tab before that one, or where the cursor stands for the next
        // field.
        const int tabs = number - taken_;
        taken_ = number;
        // Most fields end among the tabs known. Copies of the mask keep the
        // tabs from the one before the field on, and from the field's own on,
        // the lowest bits being cleared one per tab passed. Clearing a bit of
        // an empty mask leaves it empty, so one test at the end tells whether
        // the field's own tab is known.
        std::uint64_t fromBefore = at_.tabs;
        for (int i = 2; i < tabs; ++i) {
            fromBefore = WithoutLowest(fromBefore);
        }
        const std::uint64_t fromOwn = tabs > 1 ? WithoutLowest(fromBefore) : fromBefore;
        if (fromOwn == 0) {
            // Its tab lies beyond the tabs known, or there is none. Only the
            // copies were cleared, so PassTabs passes all `tabs` tabs from the
            // cursor as it stands, finding the tabs of later bytes as it goes.
            return TakeBeyondMask(tabs);
        }
        const char* const field = tabs > 1 ? LowestTab(fromBefore) + 1 : at_.first;
        const char* const tab = LowestTab(fromOwn);
        at_.tabs = WithoutLowest(fromOwn);
        at_.first = tab + 1;
        return std::string_view(field, static_cast<std::size_t>(tab - field));
    }

    // The line after the last field taken.
    std::string_view Rest() const {
        return std::string_view(at_.first, static_cast<std::size_t>(last_ - at_.first));
    }

private:
    // Where the cursor stands in the line. PassTabs takes it and gives it
    // back by value: the cursor's address never leaves the rule that made it,
    // so the compiler may keep it in registers across the rule's calls.
    struct Position {
        const char* first;    // where the next field starts
        const char* base;     // the byte of bit 0 of tabs
        const char* scanned;  // the end of the bytes whose tabs are known
        std::uint64_t tabs;   // the tabs known and not yet passed
    };
    struct Passed {
        Position at;
        std::string_view field;
    };

    // The tabs after the lowest; none of an empty mask.
    static std::uint64_t WithoutLowest(std::uint64_t tabs) { return tabs & (tabs - 1); }
    // The tab of the lowest bit of a mask that is not empty.
    const char* LowestTab(std::uint64_t tabs) const { return at_.base + std::countr_zero(tabs); }

    // The tabs of the mask's worth of bytes from `from` on.
    static void Scan(Position& at, const char* begin, const char* last, const char* from) {
        at.base = from;
        at.tabs = TabMask(begin, from, last);
        at.scanned =
            static_cast<std::size_t>(last - from) > TabMaskBytes ? from + TabMaskBytes : last;
    }
    // Take for a field that ends beyond the tabs known, or has none left.
    static Passed PassTabs(Position at, const char* begin, const char* last, int tabs);
    std::string_view TakeBeyondMask(int tabs) {
        const Passed passed = PassTabs(at_, begin_, last_, tabs);
        at_ = passed.at;
        return passed.field;
    }

    std::string_view& line_;
    const char* const begin_;
    const char* const last_;
    Position at_;
    int taken_ = 0;  // the number of the last field taken
};

// Removes everything up to and including the first separator from the front of
// the line; a line without the separator keeps its whole text.
//   "a\tb" -> "b"   "a\t" -> ""   "ab" -> "ab"
void DropThroughSeparator(std::string_view& line, std::string_view separator);

// The field becomes the text before the first separator (empty when there is
// none), and that text and the separator leave the front of the line.
//   "a\tb" -> field "a", line "b"   "\tb" -> "", "b"   "ab" -> "", "ab" (unchanged)
void TakeField(std::string_view& line, std::string_view separator, std::string_view& field);

// Case-sensitive search for the keyword anywhere in the line, no word bounds.
bool ContainsKeyword(std::string_view line, std::string_view keyword);

}  // namespace padloom
