#include "app/win32/applicationtitle.h"

#include <gtest/gtest.h>
#include <windows.h>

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

// Lowered by the code page's rules: UTF-8, which the program's manifest
// asks for (Ä is C3 84, ä C3 A4, and the first character keeps both its
// bytes), or 1252 where the system ignores that (Ä is C4).
TEST(ApplicationTitleFrom, EightBitCharactersLoweredByTheCodePage) {
    if (GetACP() == CP_UTF8) {
        EXPECT_EQ(
            "\xC3\x84"
            "b\xC3\xA4r\xCE\xB4",
            ApplicationTitleFrom("C:\\\xC3\x84"
                                 "B\xC3\x84R\xCE\x94.EXE"));
    } else {
        EXPECT_EQ(
            "\xC4"
            "b\xE4r",
            ApplicationTitleFrom("C:\\\xC4"
                                 "B\xC4R.EXE"));
    }
}

TEST(ApplicationTitle, ComesFromTheRunningProgramsFile) {
    EXPECT_EQ("win32_window_test", ApplicationTitle());
}

}  // namespace
