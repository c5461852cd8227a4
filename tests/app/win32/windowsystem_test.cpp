/*
 * Checks two Win32 helpers against the real system: RegisterWindowClass must accept a class that
 * is already registered and throw WindowSystemError for one the system refuses, and RequireWindow
 * must throw for a null window and give back a real one. A class registered here is unregistered
 * in the same test, as the name would otherwise stay taken for the rest of the process. The
 * failure messages are compared too.
 */
#include "app/win32/windowsystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

WNDCLASSA TestClass(const char* name) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    return windowClass;
}

// The window objects register their class each time one is made.
TEST(WindowSystem, AClassRegisteredBeforeIsNoFailure) {
    const WNDCLASSA windowClass = TestClass("PadloomTestClass");
    EXPECT_NO_THROW(RegisterWindowClass(windowClass));
    EXPECT_NO_THROW(RegisterWindowClass(windowClass));
    UnregisterClassA("PadloomTestClass", GetModuleHandleA(nullptr));
}

TEST(WindowSystem, ARefusedClassIsOneClearFailure) {
    // The system takes class names of up to 255 characters.
    const std::string tooLong(300, 'x');
    try {
        RegisterWindowClass(TestClass(tooLong.c_str()));
        // Reached only when the registration succeeds against expectation; the class goes first
        // because FAIL leaves the test.
        UnregisterClassA(tooLong.c_str(), GetModuleHandleA(nullptr));
        FAIL() << "a class name of 300 characters was registered";
    } catch (const WindowSystemError& failure) {
        // rfind from position 0 can match only at the start, so this checks the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(0, std::string(failure.what()).rfind("Cannot register the window class x", 0))
            << failure.what();
    }
}

TEST(WindowSystem, ARefusedWindowIsOneClearFailure) {
    HWND window = CreateWindowExA(0, "NoSuchPadloomClass", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_EQ(nullptr, window);
    // Kept before RequireWindow runs, because a later system call may overwrite the last error.
    const std::string code = std::to_string(GetLastError());
    try {
        RequireWindow(window, "NoSuchPadloomClass");
        FAIL() << "no failure for a null window";
    } catch (const WindowSystemError& failure) {
        EXPECT_EQ("Cannot create the window NoSuchPadloomClass (system error " + code + ")",
                  failure.what());
    }
}

TEST(WindowSystem, AWindowMadeIsGivenBack) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, RequireWindow(window, "STATIC"));
    DestroyWindow(window);
}

}  // namespace
