/*
 * Creates a TApplication and checks its window from outside through plain Windows calls: first its
 * caption and icons, then which messages sent to it make the program read the regional decimal
 * mark again.
 */
#include "app/win32/application.h"

#include <gtest/gtest.h>

#include "app/win32/applicationtitle.h"
#include "textio/decimalmark.h"

namespace {

// The window that stands for the program on the task bar.
TEST(TApplication, CarriesTheTitleAndTheProgramIcon) {
    TApplication application;
    ASSERT_NE(nullptr, application.Handle);
    char caption[64] = {};
    GetWindowTextA(application.Handle, caption, sizeof caption);
    EXPECT_EQ(ApplicationTitle(), caption);
    EXPECT_NE(0, SendMessageA(application.Handle, WM_GETICON, ICON_BIG, 0));
    EXPECT_NE(0u, GetClassLongPtrA(application.Handle, GCLP_HICON));
}

// Both announcements make the mark the regional one again.
TEST(TApplication, ReadsTheDecimalMarkAgainOnChangedSettingsAndANewTaskBar) {
    TApplication application;
    const char regional = padloom::RegionalDecimalMark();
    for (const UINT message :
         {static_cast<UINT>(WM_SETTINGCHANGE), RegisterWindowMessageA("TaskbarCreated")}) {
        // A wrong mark is set before each message, so finding the regional one afterwards shows
        // that this message restored it.
        padloom::SetDecimalMark('#');
        SendMessageA(application.Handle, message, 0, 0);
        EXPECT_EQ(regional, padloom::DecimalMark()) << message;
    }
    // The counter-check: an unrelated broadcast must leave the mark alone.
    padloom::SetDecimalMark('#');
    SendMessageA(application.Handle, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ('#', padloom::DecimalMark());
    // The mark outlives this window, so it is put back for later tests.
    padloom::SetDecimalMark(regional);
}

}  // namespace
