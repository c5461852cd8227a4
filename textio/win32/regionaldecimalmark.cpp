#include <windows.h>

#include "textio/decimalmark.h"

namespace padloom {

char RegionalDecimalMark() {
    // Room for one character and its terminating zero: a longer separator
    // makes the call fail, and then '.' serves.
    char separator[2];
    if (::GetLocaleInfoA(::GetThreadLocale(), LOCALE_SDECIMAL, separator, 2) != 2) {
        return '.';
    }
    return separator[0];
}

char RereadRegionalDecimalMark() {
    ::SetThreadLocale(LOCALE_USER_DEFAULT);
    const char mark = RegionalDecimalMark();
    SetDecimalMark(mark);
    return mark;
}

}  // namespace padloom
