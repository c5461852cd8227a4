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

// Takes the fields of one line by their absolute numbers: field 1 is the text
// before the first tab, field k the text between the (k-1)-th and the k-th
// tab. Numbers rise from one Take to the next; the fields between are passed.
// After each Take the line holds what TakeField, applied once per field up to
// that number, leaves of it: the text after the field's tab. Once no tab is
// left every field is empty and the line keeps the text after its last tab.
//   "a\tb\tc\td" : Take(2) -> "b", line "c\td";  Take(4) -> "", line "d"
// The line's tabs are found a block at a time, once, as a bit mask; passing a
// field is then a bit cleared.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view& line)
        : line_(line),
          begin_(line.data()),
          first_(line.data()),
          last_(line.data() + line.size()),
          scanned_(line.data()) {}
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;

    // Field `number`, which lies beyond every field taken before.
    std::string_view Take(int number) {
        assert(number > taken_);
        // The field ends at the tab `tabs` on; each tab before it is passed.
        int tabs = number - taken_;
        taken_ = number;
        const char* field = first_;
        for (;;) {
            if (tabs_ == 0) {
                if (scanned_ == last_) {
                    // No tab left: this field and every later one is empty, and
                    // the line keeps the text after the last tab.
                    first_ = field;
                    line_ = Rest();
                    return {};
                }
                Scan();
                continue;
            }
            const char* const tab = base_ + std::countr_zero(tabs_);
            tabs_ &= tabs_ - 1;
            if (--tabs == 0) {
                first_ = tab + 1;
                line_ = Rest();
                return std::string_view(field, static_cast<std::size_t>(tab - field));
            }
            field = tab + 1;
        }
    }

private:
    // The tabs of the next bytes, a mask's worth.
    void Scan() {
        base_ = scanned_;
        tabs_ = TabMask(begin_, base_, last_);
        scanned_ =
            static_cast<std::size_t>(last_ - base_) > TabMaskBytes ? base_ + TabMaskBytes : last_;
    }
    std::string_view Rest() const {
        return std::string_view(first_, static_cast<std::size_t>(last_ - first_));
    }

    std::string_view& line_;
    const char* const begin_;
    const char* first_;  // where the next field starts
    const char* const last_;
    const char* base_ = nullptr;  // the byte of bit 0 of tabs_
    const char* scanned_;         // the end of the bytes whose tabs are known
    std::uint64_t tabs_ = 0;      // the tabs known and not yet passed
    int taken_ = 0;               // the number of the last field taken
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
