/*
 * Holds the regional decimal mark for the page, '.' until one is set.
 */
#include "textio/decimalmark.h"
#include "textio/web/regionalmark.h"

namespace padloom {

namespace {

char regionalMark = '.';

}  // namespace

void SetRegionalDecimalMark(char mark) {
    regionalMark = mark;
}

char RegionalDecimalMark() {
    return regionalMark;
}

char RereadRegionalDecimalMark() {
    // Setting the regional mark only stores it; this step passes it on.
    SetDecimalMark(regionalMark);
    return regionalMark;
}

}  // namespace padloom
