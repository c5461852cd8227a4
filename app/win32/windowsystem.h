#pragma once

#include <windows.h>

#include <stdexcept>

// The system refused to register a window class or to make a window: the
// program cannot show it. The message names what was refused and the
// system's code, e.g. "Cannot create the window TForm1 (system error 1407)".
class WindowSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Registers the class; one this program has registered before is no failure.
// Raises WindowSystemError.
void RegisterWindowClass(const WNDCLASSA& windowClass);

// Registers a class of the program's dialog-like windows (the form and the
// message boxes): the arrow cursor on the button face. Raises
// WindowSystemError.
void RegisterDialogClass(const char* name, WNDPROC procedure);

// The window CreateWindowExA gave, or WindowSystemError for a null one, named
// by what.
HWND RequireWindow(HWND window, const char* what);
