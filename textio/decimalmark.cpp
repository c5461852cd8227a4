#include "textio/decimalmark.h"

namespace padloom {

namespace {

char currentMark = '.';

}  // namespace

char DecimalMark() {
    return currentMark;
}

void SetDecimalMark(char mark) {
    currentMark = mark;
}

}  // namespace padloom
