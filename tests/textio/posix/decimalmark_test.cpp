/*
 * Checks that RegionalDecimalMark follows the locale variables of the environment, and that
 * parsing and formatting numbers ignore the locale of the process. The suite compiles its locales
 * once into a folder kept in a static member. Around each test the fixture saves and clears the
 * variables, points LOCPATH at that folder, and afterwards puts back the variables and the "C"
 * locale. When the locales cannot be compiled, the folder stays unset and the tests are skipped.
 */
#include "textio/decimalmark.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/tempfolder.h"
#include "textio/numbers.h"

// glibc's newlocale keeps the LOCPATH list it builds for every call, which only
// tests set: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace padloom {
namespace {

namespace fs = std::filesystem;

// Compiles two small locales into a temporary folder, found through LOCPATH:
// one whose decimal separator is ",", and one whose separator is the two-byte
// UTF-8 text of U+066B.
class RegionalDecimalMarkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = testing::MakeTemporaryFolder("padloom-locales-");
        if (folder_->empty()) {
            folder_.reset();
            return;
        }
        // Both locales or none: one failure removes the folder, so no test runs with half of what
        // it needs.
        const bool made =
            Compile("xx_COMMA.UTF-8", "<U002C>") && Compile("xx_ARABIC.UTF-8", "<U066B>");
        if (!made) {
            fs::remove_all(*folder_);
            folder_.reset();
        }
    }

    static void TearDownTestSuite() {
        if (folder_) {
            fs::remove_all(*folder_);
        }
    }

    // After a skip TearDown still runs, with saved_ empty, and then only resets the process
    // locale.
    void SetUp() override {
        if (!folder_) {
            GTEST_SKIP() << "localedef could not compile the test locales";
        }
        for (const char* name : Variables) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate getenv's pointer; nullopt
            // keeps an unset variable apart from an empty one.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("LOCPATH", folder_->c_str(), 1);
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::setlocale(LC_ALL, "C");
    }

    static constexpr const char* Variables[] = {"LOCPATH", "LC_ALL", "LC_NUMERIC", "LANG"};

private:
    static bool Compile(const std::string& name, const std::string& separator) {
        const fs::path source = *folder_ / (name + ".src");
        // The stream is a temporary, so the source is flushed and closed at the end of this
        // statement, before localedef reads it.
        std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                              << "LC_NUMERIC\ndecimal_point \"" << separator
                              << "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
        const std::string command = "localedef -c -i " + source.string() + " -f UTF-8 " +
                                    (*folder_ / name).string() + " >/dev/null 2>&1";
        std::system(command.c_str());  // warns, and so fails, over the categories left out
        return fs::exists(*folder_ / name / "LC_NUMERIC");
    }

    static inline std::optional<fs::path> folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each step overrides the one before: LC_NUMERIC=C beats a comma in LANG, a comma in LC_NUMERIC
// beats LANG=C, and LC_ALL beats both, in either direction.
TEST_F(RegionalDecimalMarkTest, FollowsTheEnvironmentAsTheCLibraryResolvesIt) {
    EXPECT_EQ('.', RegionalDecimalMark());
    setenv("LANG", "xx_COMMA.UTF-8", 1);
    EXPECT_EQ(',', RegionalDecimalMark());
    setenv("LC_NUMERIC", "C", 1);
    EXPECT_EQ('.', RegionalDecimalMark());
    setenv("LC_NUMERIC", "xx_COMMA.UTF-8", 1);
    setenv("LANG", "C", 1);
    EXPECT_EQ(',', RegionalDecimalMark());
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ('.', RegionalDecimalMark());
    setenv("LC_ALL", "xx_COMMA.UTF-8", 1);
    EXPECT_EQ(',', RegionalDecimalMark());
}

// A mark is one char, so the two bytes of U+066B cannot be given; a locale that was never compiled
// ends at the same point.
TEST_F(RegionalDecimalMarkTest, FallsBackToAPointForLongOrUnreadableSeparators) {
    setenv("LC_ALL", "xx_ARABIC.UTF-8", 1);
    EXPECT_EQ('.', RegionalDecimalMark());
    setenv("LC_ALL", "no_SUCH.UTF-8", 1);
    EXPECT_EQ('.', RegionalDecimalMark());
}

TEST_F(RegionalDecimalMarkTest, TheProcessLocaleChangesNoNumber) {
    // What the window toolkit does at start-up, for the category that matters here.
    setenv("LC_ALL", "xx_COMMA.UTF-8", 1);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, ""));
    ASSERT_STREQ(",", std::localeconv()->decimal_point);
    // Copied, because a later setlocale call may overwrite the returned text; the comparison below
    // shows that asking for the regional mark leaves the process locale alone.
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(',', RegionalDecimalMark());
    EXPECT_EQ(processLocale, std::setlocale(LC_ALL, nullptr));

    // The mark is shared state outside the fixture, so the test puts it back itself. With "." set
    // here and "," in the C library, a conversion that went through the process locale would stop
    // at the point or print a comma.
    const char previous = DecimalMark();
    SetDecimalMark('.');
    EXPECT_EQ(Extended(1.5), ParseReal("1.5"));
    // 1e500 is far beyond the range of double, so the expected value is given as a 64-bit
    // significand times a power of two.
    EXPECT_EQ(Extended::FromScaled(false, 0xF9B2FF649B8695D7, 1597), ParseReal("1e500"));
    EXPECT_EQ(Extended::FromScaled(false, 0x9EBFD70A3D70A3D7, -52),
              ParseReal("2539.9900000000000000000000001e0"));
    EXPECT_EQ("12.5", FormatReal(12.5));
    // 0xCCCCCCCCCCCCCCCD is about 1.4757e19 and 2^67 about 1.4757e20, which gives 0.1.
    EXPECT_EQ("0.1", FormatReal(Extended::FromScaled(false, 0xCCCCCCCCCCCCCCCD, -67)));
    EXPECT_EQ("1.23456789012346E-300",
              FormatReal(Extended::FromScaled(false, 0xD3A7F0E0F448DC83, -1060)));
    SetDecimalMark(previous);
}

}  // namespace
}  // namespace padloom
