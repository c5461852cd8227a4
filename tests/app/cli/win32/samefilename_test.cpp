#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/cli/platform.h"

namespace padloom::cli {
namespace {

// The text in the program's code page, as it gets its arguments; empty when
// the code page has no character for part of it.
std::string InCodePage(const wchar_t* text) {
    char bytes[64] = {};
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, bytes,
                                         sizeof bytes, nullptr, &lost);
    return size > 0 && !lost ? std::string(bytes) : std::string();
}

TEST(SameFileName, AsciiLettersIgnoreTheirCase) {
    EXPECT_TRUE(SameFileName("board.pcb", "BOARD.PCB"));
    EXPECT_TRUE(SameFileName("Board.Pcb", "bOARD.pCB"));
    EXPECT_FALSE(SameFileName("board.pcb", "board2.pcb"));
    EXPECT_FALSE(SameFileName("board.pcb", "board.pcb "));
    // Not letters: '@' and '`' are 32 away from a letter but fold to nothing.
    EXPECT_FALSE(SameFileName("@.pcb", "`.pcb"));
}

// Every letter the system knows, as its file system compares names.
TEST(SameFileName, OtherLettersIgnoreTheirCaseAsTheFileSystemDoes) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"\u00C4rger.pcb", L"\u00E4rger.pcb", true},        // Ä ä
        {L"\u00C9t\u00C9.pcb", L"\u00E9t\u00E9.pcb", true},  // É é
        {L"\u0394.pcb", L"\u03B4.pcb", true},                // Greek Δ δ
        {L"\u0416.pcb", L"\u0436.pcb", true},                // Cyrillic Ж ж
        {L"Stra\u00DFe.pcb", L"Strasse.pcb", false},         // ß is no "ss" in a name
        {L"\u00C4.pcb", L"A.pcb", false},                    // nor Ä an A
    };
    int compared = 0;
    for (const auto& c : cases) {
        const std::string a = InCodePage(c.a);
        const std::string b = InCodePage(c.b);
        if (a.empty() || b.empty()) {
            continue;  // not in this code page: no argument can hold it
        }
        ++compared;
        EXPECT_EQ(SameFileName(a, b), c.same) << a << " / " << b << " in code page " << GetACP();
    }
    if (compared == 0) {
        GTEST_SKIP() << "code page " << GetACP() << " holds none of the letters";
    }
}

}  // namespace
}  // namespace padloom::cli
