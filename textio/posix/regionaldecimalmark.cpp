#include <langinfo.h>
#include <locale.h>

#include "textio/decimalmark.h"

namespace padloom {

char RegionalDecimalMark() {
    // A locale object of its own, so the process locale is neither read nor changed.
    locale_t regional = newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (regional == locale_t{}) {
        return '.';
    }
    const char* separator = nl_langinfo_l(RADIXCHAR, regional);
    char mark = '.';
    if (separator != nullptr && separator[0] != '\0' && separator[1] == '\0') {
        mark = separator[0];
    }
    freelocale(regional);
    return mark;
}

char RereadRegionalDecimalMark() {
    // newlocale reads the environment on every call: nothing to reset first.
    const char mark = RegionalDecimalMark();
    SetDecimalMark(mark);
    return mark;
}

}  // namespace padloom
