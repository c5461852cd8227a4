// The start every fuzz target shares: the double arithmetic rounding as the
// programs establish it, and "." as the decimal mark until a target picks another.
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark('.');
    return 0;
}
