#include "app/win32/messageboxes.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "app/common/layoutscale.h"
#include "app/win32/applicationtitle.h"
#include "app/win32/unit1.h"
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
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = MessageFormProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = MessageFormClass;
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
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

}  // namespace

void InformUser(const std::string& text) {
    RegisterMessageForm();
    HWND previouslyActive = GetActiveWindow();
    HFONT font = CreateMessageFont();
    int lineHeight = 0;
    const SIZE textSize =
        WrappedTextSize(font, text, GetSystemMetrics(SM_CXSCREEN) / 2, lineHeight);
    auto scaled = [lineHeight](int value) { return ScaleToText(value, lineHeight); };

    const int buttonWidth = scaled(ButtonWidth);
    const int clientWidth = std::max<int>(textSize.cx, buttonWidth) + 2 * scaled(Margin);
    const int clientHeight =
        scaled(Margin) + textSize.cy + scaled(Gap) + scaled(ButtonHeight) + scaled(Margin);
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    constexpr DWORD exStyle = WS_EX_DLGMODALFRAME;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;

    ThreadWindowsDisabled othersDisabled;
    MessageForm form;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND box = CreateWindowExA(exStyle, MessageFormClass, ApplicationTitle().c_str(), style,
                               (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                               previouslyActive, nullptr, instance, &form);
    if (box == nullptr) {
        DeleteObject(font);
        return;
    }
    HWND label =
        CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                        (clientWidth - textSize.cx) / 2, scaled(Margin), textSize.cx, textSize.cy,
                        box, nullptr, instance, nullptr);
    HWND button = CreateWindowExA(
        0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
        (clientWidth - buttonWidth) / 2, scaled(Margin) + textSize.cy + scaled(Gap), buttonWidth,
        scaled(ButtonHeight), box, reinterpret_cast<HMENU>(OkButtonId), instance, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(box, SW_SHOWNORMAL);
    SetFocus(button);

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
    // The others first, so the system activates none of them in between.
    othersDisabled.Restore();
    DestroyWindow(box);
    DeleteObject(font);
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
