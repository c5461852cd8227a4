#include "app/win32/filedialogs.h"

#include <commdlg.h>

#include <array>

namespace {

// A path of 259 characters and its terminating NUL, in UTF-8 (the program's
// code page), where a character takes up to three bytes and a pair of
// surrogates four.
constexpr DWORD PathBufferSize = 260 * 3;

// Places a dialog across the monitor that shows the owner: centred
// sideways, with a third of the free height above it and two thirds below.
void PlaceOnMonitor(HWND dialog, HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const RECT& area = monitor.rcMonitor;
    const int left = area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2;
    const int top = area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 3;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
}

// The system places its dialogs where it likes; only a hook sees the dialog
// once it is laid out and before it is shown. The hook's own dialog is an
// empty child of the system's.
UINT_PTR CALLBACK PlacementHook(HWND hookDialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        HWND dialog = GetParent(hookDialog);
        PlaceOnMonitor(dialog, GetWindow(dialog, GW_OWNER));
    }
    return 0;
}

}  // namespace

bool TFileDialog::Execute() {
    std::array<char, PathBufferSize> path{};
    fileName_.copy(path.data(), path.size() - 1);

    OPENFILENAMEA settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = owner_;
    settings.lpstrFile = path.data();
    settings.nMaxFile = PathBufferSize;
    // Hidden read-only box and a resizable dialog are the only choices made;
    // the explorer style and the hook come with the placement.
    settings.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK;
    settings.lpfnHook = PlacementHook;

    if (!Show(settings)) {
        return false;
    }
    fileName_ = path.data();
    return true;
}
