#pragma once

namespace padloom {

// A page has no process environment: the regional decimal mark is the one the
// page found in the browser's locale or the user chose, handed in before each
// conversion.
void SetRegionalDecimalMark(char mark);

}  // namespace padloom
