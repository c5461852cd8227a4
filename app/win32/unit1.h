#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/win32/filedialogs.h"

// The main window: a box for the source path, a box for the destination path,
// and the Open and Convert commands. Its window procedure is the event
// dispatch: the one place where a failure that escapes a command is caught and
// shown with ShowFailure, so the program goes on.
class TForm1 {
public:
    // Makes the window and its controls, owned by the given window (the
    // application's); shown by Show().
    explicit TForm1(HWND owner);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window at its place with the focus in Edit1.
    void Show();

    HWND Handle = nullptr;
    std::unique_ptr<TOpenDialog> OpenDlg;
    HWND Edit1 = nullptr;
    HWND Edit2 = nullptr;
    HWND openbtn = nullptr;
    HWND convertbtn = nullptr;
    std::unique_ptr<TSaveDialog> SaveDlg;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;

    // The window as it opens on a path given to the program: the source
    // chosen, as if confirmed in the open dialog, as a full path.
    void StartWith(const std::string& path);
    // Open: the open dialog's file name, when there is one, goes into Edit1.
    void openbtnClick();
    // Convert: asks for the destination; a cancel ends the command, otherwise
    // Edit2 takes the confirmed path and the conversion runs to its end.
    void convertbtnClick();
    // Converts the listing at sourcePath into the file at destinationPath,
    // reporting the outcome with InformUser; a failure goes on to the caller.
    void Convert(const std::string& sourcePath, const std::string& destinationPath);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id);
    void FilesDropped(HDROP drop);
    void MoveFocus(HWND control);
    void LayOut();

    HFONT font_ = nullptr;
    HWND lastFocus_ = nullptr;
};

// The one main window, made at start-up.
extern TForm1* Form1;
