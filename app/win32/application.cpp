/*
 * Keeps a zero-sized window on the task bar and runs the thread's message loop. The constructor
 * registers the class and creates the window; Run then stores the main window in mainForm, through
 * which WindowProc hands activation and Close on to it. WindowProc is static and gets no object
 * pointer, so what it needs sits in file-level variables.
 */
#include "app/win32/application.h"

#include "app/win32/applicationtitle.h"
#include "app/win32/windowsystem.h"
#include "textio/decimalmark.h"

namespace {

constexpr char ApplicationClass[] = "TApplication";
HWND mainForm = nullptr;
// Set before the window is created, as WindowProc already runs during creation. 0 means
// registration failed, and would otherwise match WM_NULL.
UINT taskbarCreated = 0;

}  // namespace

TApplication::TApplication() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    HICON icon = LoadIconA(instance, "MAINICON");
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ApplicationClass;
    RegisterWindowClass(windowClass);
    // Of no size, in the middle of the screen: there is nothing to see but
    // its task-bar entry.
    Handle = RequireWindow(
        CreateWindowExA(0, ApplicationClass, ApplicationTitle().c_str(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                        nullptr, nullptr, instance, nullptr),
        ApplicationClass);
    SendMessageA(Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

TApplication::~TApplication() {
    if (IsWindow(Handle)) {
        DestroyWindow(Handle);
    }
}

int TApplication::Run(HWND mainWindow) {
    mainForm = mainWindow;
    ShowWindow(Handle, SW_SHOWNOACTIVATE);
    MSG message;
    BOOL got;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; testing for > 0 ends the loop on both.
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        // Tab, the arrows, Enter and Space among the main window's controls.
        if (IsWindow(mainForm) && IsDialogMessageA(mainForm, &message)) {
            // IsDialogMessageA has already dispatched the message; going on would handle it twice.
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    mainForm = nullptr;
    // After an error there is no WM_QUIT whose wParam could serve as exit code, hence 1.
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTINGCHANGE || (message == taskbarCreated && taskbarCreated != 0)) {
        padloom::RereadRegionalDecimalMark();
    }
    switch (message) {
        case WM_ACTIVATE:
            // Choosing the task-bar entry brings the main window forward.
            if (LOWORD(wParam) != WA_INACTIVE && IsWindow(mainForm) && IsWindowEnabled(mainForm)) {
                SetActiveWindow(mainForm);
                return 0;
            }
            break;
        // The system uses the low four bits of wParam itself: 0xF063 masked gives 0xF060,
        // SC_CLOSE.
        case WM_SYSCOMMAND:
            // Close on the task-bar entry closes the main window.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                // While a modal box disables the main window, Close is swallowed.
                if (IsWindow(mainForm) && IsWindowEnabled(mainForm)) {
                    PostMessageA(mainForm, WM_CLOSE, 0, 0);
                }
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
