/*
 * Tests how the window program gets its source file: from the command line's text, from a path
 * given at the start, and from files dropped on the form. The form tests share a fixture that
 * makes a temporary folder with one listing and a subfolder. Drops are real DROPFILES blocks sent
 * as WM_DROPFILES, and the results are read back from the controls and the open dialog.
 */
#include "app/win32/unit1.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/win32/application.h"
#include "app/win32/commandlinepath.h"
#include "tests/support/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// A leading quote ends the path at the next quote, or at the end of the text if there is none, and
// what follows is ignored. Without quotes the inner blanks belong to the path and only the outer
// ones go.
TEST(PathFromCommandLine, TakesOnePathQuotedOrNot) {
    const struct {
        const char* arguments;
        const char* path;
    } cases[] = {
        {R"("C:\My boards\a.txt")", R"(C:\My boards\a.txt)"},
        {R"(  C:\My boards\a.txt  )", R"(C:\My boards\a.txt)"},
        {"\t\"a.txt\" ignored", "a.txt"},
        {"a.txt", "a.txt"},
        {R"("C:\no closing quote)", R"(C:\no closing quote)"},
        {R"("")", ""},
        {"   ", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, PathFromCommandLine(c.arguments)) << (c.arguments ? c.arguments : "null");
    }
}

// Holds up to 1023 characters; longer text is cut.
std::string TextOf(HWND control) {
    char text[1024] = {};
    GetWindowTextA(control, text, sizeof text);
    return text;
}

// A drop as the shell hands it over: a DROPFILES block with the paths, each
// ended by a NUL, and one NUL more. The receiver frees it with DragFinish.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    // The one extra byte is the NUL that ends the list. For "ab" and "c" the size is the header
    // plus 1 + 3 + 2 bytes.
    size_t size = sizeof(DROPFILES) + 1;
    for (const auto& path : paths) {
        size += path.size() + 1;
    }
    // GHND zeroes the memory, so the final NUL and the unused header fields need no writing. An
    // empty list is then a lone NUL.
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    // The paths are single-byte text, not wide characters.
    drop->fWide = FALSE;
    char* list = reinterpret_cast<char*>(drop + 1);
    for (const auto& path : paths) {
        std::memcpy(list, path.c_str(), path.size() + 1);
        list += path.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class TForm1Test : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = padloom::testing::MakeTemporaryFolder("padloom-form-");
        ASSERT_FALSE(folder_.empty());
        listing_ = (folder_ / "a board.txt").string();
        std::ofstream(listing_) << "listing\r\nBEGIN\r\n";
        fs::create_directory(folder_ / "sub");
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a leftover file cannot fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    std::string listing_;
};

// The path given at the start is taken as a confirmed open dialog's: whole.
TEST_F(TForm1Test, StartsWithTheFullPathOfAGivenFile) {
    TApplication application;
    TForm1 form(application.Handle);
    // The current directory belongs to the whole process, so it is restored before the checks, and
    // the folder is no longer in use when TearDown removes it.
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.string().c_str()));
    // Relative and with a detour: from folder_ it leads through sub and back to listing_, so only
    // a resolved path can match.
    form.StartWith("sub\\..\\a board.txt");
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(listing_, TextOf(form.Edit1));
    EXPECT_EQ(listing_, form.OpenDlg->FileName());
    EXPECT_EQ("", TextOf(form.Edit2));
}

// Files dropped on a control go to the first window up that accepts them.
TEST_F(TForm1Test, TakesOneDroppedFileAndIgnoresAnythingElse) {
    TApplication application;
    TForm1 form(application.Handle);
    EXPECT_NE(0, GetWindowLongA(form.Handle, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(0, GetWindowLongA(form.Edit1, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    const std::string other = (folder_ / "other.txt").string();
    std::ofstream(other) << "x";
    const struct {
        const char* what;
        std::vector<std::string> paths;
    } ignored[] = {
        {"nothing", {}},
        {"a folder", {(folder_ / "sub").string()}},
        {"a missing file", {(folder_ / "missing.txt").string()}},
        {"two files", {listing_, other}},
    };
    // A known source that differs from listing_, so a wrongly taken drop would show in the checks
    // below.
    form.StartWith(other);
    for (const auto& drop : ignored) {
        // SendMessage returns only after the form has handled the drop, so the results can be read
        // at once.
        SendMessageA(form.Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(drop.paths)), 0);
        EXPECT_EQ(other, TextOf(form.Edit1)) << drop.what;
        EXPECT_EQ(other, form.OpenDlg->FileName()) << drop.what;
    }
    SendMessageA(form.Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({listing_})), 0);
    EXPECT_EQ(listing_, TextOf(form.Edit1));
    EXPECT_EQ(listing_, form.OpenDlg->FileName());
    EXPECT_EQ("", TextOf(form.Edit2));
}

}  // namespace
