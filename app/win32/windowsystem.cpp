/*
 * Turns a refused class registration or a null window handle into a WindowSystemError that carries
 * the system's last error code.
 */
#include "app/win32/windowsystem.h"

#include <string>

namespace {

// Reads the thread's last error, so it must run before another system call replaces that value.
std::string SystemCode() {
    return "(system error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

void RegisterWindowClass(const WNDCLASSA& windowClass) {
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        // The name may be an atom instead of a pointer to text; the message then leaves it blank.
        const std::string name =
            windowClass.lpszClassName != nullptr && !IS_INTRESOURCE(windowClass.lpszClassName)
                ? windowClass.lpszClassName
                : "";
        throw WindowSystemError("Cannot register the window class " + name + " " + SystemCode());
    }
}

void RegisterDialogClass(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour is given as its index plus one, which keeps index 0 apart from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterWindowClass(windowClass);
}

HWND RequireWindow(HWND window, const char* what) {
    if (window == nullptr) {
        throw WindowSystemError(std::string("Cannot create the window ") + what + " " +
                                SystemCode());
    }
    return window;
}
