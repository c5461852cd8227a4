#include "textio/decimalmark.h"

#include <atomic>

namespace padloom {

namespace {

// Atomic so that a change while another thread converts is no data race.
std::atomic<char> currentMark{'.'};

}  // namespace

char DecimalMark() {
    return currentMark.load(std::memory_order_relaxed);
}

void SetDecimalMark(char mark) {
    currentMark.store(mark, std::memory_order_relaxed);
}

}  // namespace padloom
