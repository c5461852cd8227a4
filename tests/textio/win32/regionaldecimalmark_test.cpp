// The regional decimal separator on Windows: the thread locale's, and the
// user's default again after RereadRegionalDecimalMark.
#include <windows.h>

#include <gtest/gtest.h>

#include "textio/decimalmark.h"

namespace padloom {
namespace {

constexpr LCID German = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
constexpr LCID English = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

char UserDefaultMark() {
    char separator[8] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
    return separator[1] == '\0' ? separator[0] : '.';
}

TEST(RegionalDecimalMarkTest, FollowsTheThreadLocaleAndRereadsTheUsersDefault) {
    const char previous = DecimalMark();
    ASSERT_TRUE(::SetThreadLocale(German));
    EXPECT_EQ(',', RegionalDecimalMark());
    ASSERT_TRUE(::SetThreadLocale(English));
    EXPECT_EQ('.', RegionalDecimalMark());

    ASSERT_TRUE(::SetThreadLocale(German));
    SetDecimalMark('#');
    EXPECT_EQ(UserDefaultMark(), RereadRegionalDecimalMark());
    EXPECT_EQ(UserDefaultMark(), DecimalMark());
    EXPECT_EQ(UserDefaultMark(), RegionalDecimalMark());  // the thread locale was reset
    SetDecimalMark(previous);
}

// A separator of more than one character does not fit the two places the
// call is given, so '.' serves.
TEST(RegionalDecimalMarkTest, ASeparatorOfTwoCharactersGivesAPoint) {
    char saved[8] = {};
    ASSERT_NE(0, ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, sizeof saved));
    if (!::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ",,")) {
        GTEST_SKIP() << "the user's separator cannot be changed here";
    }
    EXPECT_EQ('.', RereadRegionalDecimalMark());
    ASSERT_TRUE(::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ";"));
    EXPECT_EQ(';', RereadRegionalDecimalMark());
    ::SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
    RereadRegionalDecimalMark();
    SetDecimalMark('.');
}

}  // namespace
}  // namespace padloom
