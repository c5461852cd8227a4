#pragma once

namespace padloom {

// The one decimal separator of reals, read and written. Everything in the core
// that needs it asks DecimalMark(); it is set at start-up and again when the
// user's regional settings change. It is one setting for the whole process:
// conversions running at once on several threads share it, and each number
// reads it afresh, so change it only while no conversion runs (a conversion
// running meanwhile may write some numbers with the one, some with the other).
char DecimalMark();
void SetDecimalMark(char mark);

// The user's regional decimal separator when it is exactly one byte; '.'
// otherwise. On Windows the thread locale's LOCALE_SDECIMAL; on POSIX the
// LC_NUMERIC radix character as LC_ALL / LC_NUMERIC / LANG name it.
char RegionalDecimalMark();

// Reads the regional setting afresh and makes it the DecimalMark, for the
// window's announcements of changed settings. On Windows the thread's locale
// is first set back to the user's default; on POSIX the environment is read
// again. Gives the new mark.
char RereadRegionalDecimalMark();

}  // namespace padloom
