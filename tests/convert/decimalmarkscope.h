#pragma once

#include "textio/decimalmark.h"

namespace padloom::testing {

// Sets the decimal mark for one test and puts the previous one back.
class DecimalMarkScope {
public:
    explicit DecimalMarkScope(char mark) : previous_(DecimalMark()) { SetDecimalMark(mark); }
    ~DecimalMarkScope() { SetDecimalMark(previous_); }
    DecimalMarkScope(const DecimalMarkScope&) = delete;
    DecimalMarkScope& operator=(const DecimalMarkScope&) = delete;

private:
    char previous_;
};

}  // namespace padloom::testing
