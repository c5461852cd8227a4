#pragma once

#include <string_view>

namespace padloom {

// Fields of a listing line are separated by one tab.
inline constexpr std::string_view FieldSeparator = "\t";

// Removes everything up to and including the first separator from the front of
// the line; a line without the separator keeps its whole text.
//   "a\tb" -> "b"   "a\t" -> ""   "ab" -> "ab"
void DropThroughSeparator(std::string_view& line, std::string_view separator);

// The field becomes the text before the first separator (empty when there is
// none), and that text and the separator leave the front of the line.
//   "a\tb" -> field "a", line "b"   "\tb" -> "", "b"   "ab" -> "", "ab" (unchanged)
void TakeField(std::string_view& line, std::string_view separator, std::string_view& field);

// Takes `count` tab-separated fields off the front of the line; field is left
// holding the last of them. TakeFields(line, 4, field) on "a\tb\tc\td\te"
// gives field "d" and line "e".
void TakeFields(std::string_view& line, int count, std::string_view& field);

// Case-sensitive search for the keyword anywhere in the line, no word bounds.
bool ContainsKeyword(std::string_view line, std::string_view keyword);

}  // namespace padloom
