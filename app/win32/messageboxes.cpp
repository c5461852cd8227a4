#include "app/win32/messageboxes.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "app/common/layoutscale.h"
#include "app/win32/applicationtitle.h"
#include "app/win32/unit1.h"
#include "app/win32/windowsystem.h"
#include "textio/failures.h"

namespace {

constexpr char MessageFormClass[] = "TMessageForm";
constexpr int OkButtonId = IDOK;
// Metrics of the box for a font of text height 13, scaled like the window.
constexpr int Margin = 12;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int Gap = 16;

struct MessageForm {
    bool closed = false;
};

LRESULT CALLBACK MessageFormProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<MessageForm*>(GetWindowLongPtrA(box, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(box, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            break;
        }
        case WM_COMMAND:
            // The button, Enter (IDOK) and Escape (IDCANCEL) all close the box.
            if (LOWORD(wParam) == OkButtonId || LOWORD(wParam) == IDCANCEL) {
                form->closed = true;
            }
            return 0;
        case WM_CLOSE:
            form->closed = true;
            return 0;
        case WM_NEXTDLGCTL:
            SetFocus(GetDlgItem(box, OkButtonId));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(box, message, wParam, lParam);
}

void RegisterMessageForm() {
    RegisterDialogClass(MessageFormClass, MessageFormProc);
}

HFONT CreateMessageFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectA(&metrics.lfMessageFont);
}

// The size of the text wrapped into lines no wider than maxWidth, and the
// height of one line of the font.
SIZE WrappedTextSize(HFONT font, const std::string& text, int maxWidth, int& lineHeight) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    lineHeight = metrics.tmHeight;
    RECT bounds{0, 0, maxWidth, 0};
    DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Disables every enabled window of this thread but the box, and gives them
// back when it goes.
class ThreadWindowsDisabled {
public:
    ThreadWindowsDisabled() {
        EnumThreadWindows(GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(&disabled_));
    }
    ~ThreadWindowsDisabled() { Restore(); }
    void Restore() {
        for (HWND window : disabled_) {
            EnableWindow(window, TRUE);
        }
        disabled_.clear();
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM list) {
        if (IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        }
        return TRUE;
    }
    std::vector<HWND> disabled_;
};

// Where everything of the box goes: the text wrapped at half the screen width
// and the button below it, both centred, the margins scaled by the line height.
struct BoxLayout {
    SIZE text{};
    int textTop = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonTop = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

constexpr DWORD BoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
constexpr DWORD BoxExStyle = WS_EX_DLGMODALFRAME;

BoxLayout LayOutBox(HFONT font, const std::string& text) {
    int lineHeight = 0;
    BoxLayout layout;
    layout.text = WrappedTextSize(font, text, GetSystemMetrics(SM_CXSCREEN) / 2, lineHeight);
    auto scaled = [lineHeight](int value) { return ScaleToText(value, lineHeight); };
    layout.textTop = scaled(Margin);
    layout.buttonWidth = scaled(ButtonWidth);
    layout.buttonHeight = scaled(ButtonHeight);
    layout.buttonTop = layout.textTop + layout.text.cy + scaled(Gap);
    layout.clientWidth = std::max<int>(layout.text.cx, layout.buttonWidth) + 2 * scaled(Margin);
    layout.clientHeight = layout.buttonTop + layout.buttonHeight + scaled(Margin);
    return layout;
}

// The box, centred on the screen and owned by owner, with its label and its
// OK button in the font; hidden until shown. Raises WindowSystemError.
HWND MakeBox(const BoxLayout& layout, const std::string& text, HFONT font, HWND owner,
             MessageForm& form) {
    RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
    AdjustWindowRectEx(&frame, BoxStyle, FALSE, BoxExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND box =
        RequireWindow(CreateWindowExA(BoxExStyle, MessageFormClass, ApplicationTitle().c_str(),
                                      BoxStyle, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                      owner, nullptr, instance, &form),
                      MessageFormClass);
    HWND label =
        CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                        (layout.clientWidth - layout.text.cx) / 2, layout.textTop, layout.text.cx,
                        layout.text.cy, box, nullptr, instance, nullptr);
    HWND button = CreateWindowExA(
        0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
        (layout.clientWidth - layout.buttonWidth) / 2, layout.buttonTop, layout.buttonWidth,
        layout.buttonHeight, box, reinterpret_cast<HMENU>(OkButtonId), instance, nullptr);
    if (label == nullptr || button == nullptr) {
        const DWORD code = GetLastError();
        DestroyWindow(box);
        SetLastError(code);
        RequireWindow(nullptr, label == nullptr ? "STATIC" : "BUTTON");
    }
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return box;
}

// Runs the box's own event loop until it is closed or the program ends.
void RunModal(HWND box, const MessageForm& form) {
    MSG message;
    while (!form.closed) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the loop above this one must see it too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) {
            break;
        }
        if (!IsDialogMessageA(box, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// The message font, released when it goes.
class MessageFont {
public:
    MessageFont() : font_(CreateMessageFont()) {}
    ~MessageFont() { DeleteObject(font_); }
    MessageFont(const MessageFont&) = delete;
    MessageFont& operator=(const MessageFont&) = delete;
    HFONT Get() const { return font_; }

private:
    HFONT font_;
};

}  // namespace

void InformUser(const std::string& text) {
    RegisterMessageForm();
    HWND previouslyActive = GetActiveWindow();
    const MessageFont font;
    const BoxLayout layout = LayOutBox(font.Get(), text);
    ThreadWindowsDisabled othersDisabled;
    MessageForm form;
    HWND box = MakeBox(layout, text, font.Get(), previouslyActive, form);
    ShowWindow(box, SW_SHOWNORMAL);
    SetFocus(GetDlgItem(box, OkButtonId));
    RunModal(box, form);
    // The others first, so the system activates none of them in between.
    othersDisabled.Restore();
    DestroyWindow(box);
    if (IsWindow(previouslyActive)) {
        SetActiveWindow(previouslyActive);
    }
}

void ShowFailure(const std::exception& failure) {
    const auto* exception = dynamic_cast<const padloom::Exception*>(&failure);
    const std::string message = exception != nullptr ? exception->Message() : failure.what();
    HWND owner = Form1 != nullptr ? Form1->Handle : nullptr;
    MessageBoxA(owner, padloom::FailureText(message).c_str(), ApplicationTitle().c_str(),
                MB_ICONSTOP | MB_OK);
}
