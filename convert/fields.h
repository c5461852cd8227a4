#pragma once

#include <string_view>

namespace padloom {

// Fields of a listing line are separated by one tab.
inline constexpr std::string_view FieldSeparator = "\t";

// Takes the fields of one line by their absolute numbers: field 1 is the text
// before the first tab, field k the text between the (k-1)-th and the k-th
// tab. Numbers rise from one Take to the next; the fields between are passed.
// After each Take the line holds what TakeField, applied once per field up to
// that number, leaves of it: the text after the field's tab. Once no tab is
// left every field is empty and the line keeps the text after its last tab.
//   "a\tb\tc\td" : Take(2) -> "b", line "c\td";  Take(4) -> "", line "d"
class FieldCursor {
public:
    explicit FieldCursor(std::string_view& line) : line_(line) {}
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;

    // Field `number`, which lies beyond every field taken before.
    std::string_view Take(int number);

private:
    std::string_view& line_;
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
