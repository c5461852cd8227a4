#include "app/win32/applicationtitle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TitleCase {
    const char* programPath;
    const char* title;
};

TEST(ApplicationTitleFrom, NameWithoutFolderAndExtensionFirstCharacterKept) {
    const TitleCase cases[] = {
        {"C:\\Tools\\BOARDCONV.EXE", "Boardconv"},
        {"my.tool.exe", "my"},
        {"C:\\Program Files\\Padloom\\padloom.exe", "padloom"},
        {"D:PADLOOM.EXE", "Padloom"},
        {"Z:/work/bin/PadLoom.exe", "Padloom"},
        {"\\\\server\\share\\X.EXE", "X"},
        {"\\\\server\\share\\.hidden", ""},
        {"C:\\dot.dir\\NAME", "Name"},
        {"c:\\tools\\aBC-1_Z.exe", "abc-1_z"},
        {"", ""},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(c.title, ApplicationTitleFrom(c.programPath)) << c.programPath;
    }
}

// Lowered by the ANSI code page's rules (1252 here): 0xC4 is A with diaeresis.
TEST(ApplicationTitleFrom, EightBitCharactersLoweredByTheCodePage) {
    EXPECT_EQ(
        "\xC4"
        "b\xE4r",
        ApplicationTitleFrom("C:\\\xC4"
                             "B\xC4R.EXE"));
}

TEST(ApplicationTitle, ComesFromTheRunningProgramsFile) {
    EXPECT_EQ("win32_window_test", ApplicationTitle());
}

}  // namespace
