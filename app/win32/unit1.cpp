#include "app/win32/unit1.h"

#include <shellapi.h>

#include <exception>
#include <vector>

#include "app/common/layoutscale.h"
#include "app/common/version.h"
#include "app/win32/messageboxes.h"
#include "app/win32/windowfont.h"
#include "app/win32/windowsystem.h"
#include "convert/convert.h"

TForm1* Form1 = nullptr;

namespace {

constexpr char FormClass[] = "TForm1";
// Control ids stay clear of IDOK and IDCANCEL, which Enter and Escape send.
enum ControlId : int { Edit1Id = 101, Edit2Id, OpenbtnId, ConvertbtnId, Label1Id, Label2Id };

constexpr DWORD FormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
constexpr DWORD FormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
constexpr int FormLeft = 200;
constexpr int FormTop = 108;

void RegisterFormClass(WNDPROC procedure) {
    RegisterDialogClass(FormClass, procedure);
}

HWND MakeControl(HWND parent, const char* windowClass, const char* text, DWORD style, DWORD exStyle,
                 int id) {
    return RequireWindow(
        CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleA(nullptr), nullptr),
        windowClass);
}

std::string TextOf(HWND control) {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1);
    const int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<size_t>(length));
}

bool IsEdit(HWND control) {
    char name[8] = {};
    GetClassNameA(control, name, sizeof name);
    return lstrcmpiA(name, "Edit") == 0;
}

// The busy cursor while a conversion runs, until End() or the end of the
// scope. The conversion holds up the event loop, so nothing puts the usual
// cursor back in between.
class BusyCursor {
public:
    BusyCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { End(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void End() {
        if (busy_) {
            SetCursor(previous_);
            busy_ = false;
        }
    }

private:
    HCURSOR previous_;
    bool busy_ = true;
};

}  // namespace

// Created in the z-order that is the tab order of the four controls that take
// the focus. They form one group, so the arrow keys on a button go round the
// same four; the labels start a group of their own and are never visited.
TForm1::TForm1(HWND owner) {
    RegisterFormClass(WindowProc);
    Handle = RequireWindow(
        CreateWindowExA(FormExStyle, FormClass, PADLOOM_CAPTION, FormStyle, FormLeft, FormTop, 0, 0,
                        owner, nullptr, GetModuleHandleA(nullptr), this),
        FormClass);
    constexpr DWORD editStyle = WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
    Edit1 = MakeControl(Handle, "EDIT", "", editStyle | WS_GROUP, WS_EX_CLIENTEDGE, Edit1Id);
    Edit2 = MakeControl(Handle, "EDIT", "", editStyle, WS_EX_CLIENTEDGE, Edit2Id);
    openbtn = MakeControl(Handle, "BUTTON", "Open", WS_TABSTOP | BS_PUSHBUTTON, 0, OpenbtnId);
    convertbtn =
        MakeControl(Handle, "BUTTON", "Convert", WS_TABSTOP | BS_PUSHBUTTON, 0, ConvertbtnId);
    // The trailing blank of Label1's text is part of it, as users know it.
    Label1 = MakeControl(Handle, "STATIC", "Eagle Pcb Txt File ", WS_GROUP | SS_LEFT | SS_NOPREFIX,
                         0, Label1Id);
    Label2 = MakeControl(Handle, "STATIC", "Protel pcb file to be saved", SS_LEFT | SS_NOPREFIX, 0,
                         Label2Id);
    // No limit but the system's on what may be typed.
    SendMessageA(Edit1, EM_LIMITTEXT, 0, 0);
    SendMessageA(Edit2, EM_LIMITTEXT, 0, 0);
    OpenDlg = std::make_unique<TOpenDialog>(Handle);
    SaveDlg = std::make_unique<TSaveDialog>(Handle);
    LayOut();
    // Files dropped on any control come to the window (WM_DROPFILES).
    DragAcceptFiles(Handle, TRUE);
}

TForm1::~TForm1() {
    if (IsWindow(Handle)) {
        DestroyWindow(Handle);
    }
    DeleteObject(font_);
}

void TForm1::LayOut() {
    font_ = CreateWindowFont();
    const int textHeight = TextHeightOf(font_);
    auto scaled = [textHeight](int value) { return ScaleToText(value, textHeight); };
    auto place = [&](HWND control, int left, int top, int width, int height) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        MoveWindow(control, scaled(left), scaled(top), scaled(width), scaled(height), FALSE);
    };
    // The labels take the width and height of their text.
    auto placeLabel = [&](HWND label, int left, int top) {
        const SIZE extent = TextExtentOf(font_, TextOf(label).c_str());
        SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        MoveWindow(label, scaled(left), scaled(top), extent.cx, extent.cy, FALSE);
    };
    const HWND controls[] = {Label1, Edit1, openbtn, Label2, Edit2, convertbtn};
    for (const LayoutPlace& at : WindowLayout) {
        const HWND control = controls[static_cast<int>(at.control)];
        if (at.IsLabel()) {
            placeLabel(control, at.left, at.top);
        } else {
            place(control, at.left, at.top, at.width, at.height);
        }
    }
    // The outer corner is a place on the screen, not part of the layout.
    RECT frame{0, 0, scaled(LayoutWidth), scaled(LayoutHeight)};
    AdjustWindowRectEx(&frame, FormStyle, FALSE, FormExStyle);
    MoveWindow(Handle, FormLeft, FormTop, frame.right - frame.left, frame.bottom - frame.top,
               FALSE);
}

void TForm1::Show() {
    ShowWindow(Handle, SW_SHOWNORMAL);
    UpdateWindow(Handle);
    lastFocus_ = Edit1;
    SetFocus(Edit1);
}

void TForm1::StartWith(const std::string& path) {
    std::vector<char> fullPath(MAX_PATH);
    DWORD length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(fullPath.size()),
                                    fullPath.data(), nullptr);
    if (length >= fullPath.size()) {
        fullPath.resize(length);
        length = GetFullPathNameA(path.c_str(), length, fullPath.data(), nullptr);
    }
    OpenDlg->SetFileName(
        length > 0 && length < fullPath.size() ? std::string(fullPath.data(), length) : path);
    SetWindowTextA(Edit1, OpenDlg->FileName().c_str());
}

// One file dropped from the file manager is taken as a path given at the
// start is; a folder, several files at once or anything else is ignored.
void TForm1::FilesDropped(HDROP drop) {
    std::string path;
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        path.resize(DragQueryFileA(drop, 0, nullptr, 0));
        DragQueryFileA(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
    }
    DragFinish(drop);
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        StartWith(path);
    }
}

void TForm1::openbtnClick() {
    OpenDlg->Execute();
    if (!OpenDlg->FileName().empty()) {
        SetWindowTextA(Edit1, OpenDlg->FileName().c_str());
    }
}

void TForm1::convertbtnClick() {
    // A cancel must not convert: it would overwrite the last confirmed
    // destination or fail on an empty path.
    if (!SaveDlg->Execute()) {
        return;
    }
    SetWindowTextA(Edit2, SaveDlg->FileName().c_str());
    Convert(TextOf(Edit1), TextOf(Edit2));
}

void TForm1::Convert(const std::string& sourcePath, const std::string& destinationPath) {
    // The box at the end, like the error box of a failure, shows the usual cursor.
    BusyCursor busy;
    padloom::Convert(sourcePath, destinationPath, [&busy](const std::string& text) {
        busy.End();
        InformUser(text);
    });
}

// Focus given by the keyboard selects a text box's whole text.
void TForm1::MoveFocus(HWND control) {
    if (control == nullptr) {
        return;
    }
    if (IsEdit(control)) {
        SendMessageA(control, EM_SETSEL, 0, -1);
    }
    SetFocus(control);
}

void TForm1::Command(int id) {
    switch (id) {
        case OpenbtnId:
            openbtnClick();
            break;
        case ConvertbtnId:
            convertbtnClick();
            break;
        case IDOK: {
            // Enter: presses a focused button, and nothing in a text box.
            HWND focus = GetFocus();
            if (focus == openbtn || focus == convertbtn) {
                SendMessageA(focus, BM_CLICK, 0, 0);
            }
            break;
        }
        default:
            break;  // Escape (IDCANCEL) and the text boxes' notifications.
    }
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (form == nullptr || form->Handle != window) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return form->Dispatch(message, wParam, lParam);
}

LRESULT TForm1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // No failure may unwind through the system's frames.
            try {
                Command(LOWORD(wParam));
            } catch (const std::exception& failure) {
                ShowFailure(failure);
            }
            return 0;
        case WM_DROPFILES:
            FilesDropped(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_NEXTDLGCTL:
            if (LOWORD(lParam) != 0) {
                MoveFocus(reinterpret_cast<HWND>(wParam));
            } else {
                MoveFocus(GetNextDlgTabItem(Handle, GetFocus(), wParam != 0));
            }
            return 0;
        case WM_ACTIVATE:
            // Leaving the window and coming back keeps the focus, and the
            // selection, where they were.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(Handle, focus)) {
                    lastFocus_ = focus;
                }
            } else if (lastFocus_ != nullptr && !IsIconic(Handle)) {
                SetFocus(lastFocus_);
            }
            return 0;
        case WM_SETFOCUS:
            if (lastFocus_ != nullptr) {
                SetFocus(lastFocus_);
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(Handle);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(Handle, message, wParam, lParam);
    }
}
