#include <gtest/gtest.h>

#include "app/cli/platform.h"

namespace padloom::cli {
namespace {

// File names on POSIX are bytes: only the same bytes name the same file.
TEST(SameFileName, OnlyTheSameBytes) {
    EXPECT_TRUE(SameFileName("board.pcb", "board.pcb"));
    EXPECT_FALSE(SameFileName("board.pcb", "Board.pcb"));
    EXPECT_FALSE(SameFileName("\xC3\x84.pcb", "\xC3\xA4.pcb"));  // Ä, ä in UTF-8
    EXPECT_FALSE(SameFileName("board.pcb", "board.pcb "));
}

}  // namespace
}  // namespace padloom::cli
