#pragma once

#include <windows.h>

// The application object: a window of its own, never seen, that owns the main
// window and so stands for the program on the task bar, with the application
// title and the program icon MAINICON. It reads the regional decimal mark again
// when the system announces changed settings or a re-created task bar.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HWND Handle = nullptr;

    // Shows the task-bar entry and runs the event loop until the main window
    // is closed; gives the exit code.
    int Run(HWND mainWindow);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
