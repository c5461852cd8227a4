#pragma once

namespace padloom {

// The one decimal separator of reals, read and written. Everything in the core
// that needs it asks DecimalMark(); it is set once at start-up.
char DecimalMark();
void SetDecimalMark(char mark);

// The user's regional decimal separator, as glibc resolves LC_ALL / LC_NUMERIC /
// LANG from the environment, when it is exactly one byte; '.' otherwise.
char RegionalDecimalMark();

}  // namespace padloom
