// Looks at the window program from outside, as another process of the same
// Wine session, and prints what the system knows of its windows, one
// "key=value" per line, for realwindow_test.sh.
// A window is named "CAPTION" or "CLASS|CAPTION".
//   windowprobe window CAPTION   the top-level window with that caption: its
//                                class, places, styles, owner, focus and
//                                every child with its place and text
//   windowprobe wait CAPTION     waits (30 s at most) until it is visible
//   windowprobe gone CAPTION     waits (30 s at most) until it is no longer
//   windowprobe resources EXE    the program file's icon images and version
//                                texts
//   windowprobe start COMMAND    starts a command line as the shell does for
//                                "Open with", without waiting for it
//   windowprobe run COMMAND      the same, waiting for it: its exit code
//   windowprobe close CAPTION    asks the window to close, as its close box does
//   windowprobe front CAPTION    as window, for the window that takes input
//                                (a modal box, not its owner) whose caption
//                                begins with CAPTION
//   windowprobe press CAPTION BUTTON  clicks the button (or check box) of that
//                                text ("&" left out) in that window, waiting
//                                (30 s at most) until there is one
//   windowprobe shortcut LNK     a shortcut's target, arguments and icon
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string TextOf(HWND window) {
    char text[4096] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, &length);
    return std::string(text, length);
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A control named by its class and its place in its parent's client area.
std::string ControlName(HWND control) {
    RECT frame{};
    GetWindowRect(control, &frame);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&frame), 2);
    return ClassOf(control) + "@" + std::to_string(frame.left) + "," + std::to_string(frame.top);
}

// "CAPTION" or "CLASS|CAPTION".
HWND FindVisible(const std::string& name) {
    const std::string::size_type bar = name.find('|');
    const std::string windowClass = bar == std::string::npos ? "" : name.substr(0, bar);
    const std::string caption = bar == std::string::npos ? name : name.substr(bar + 1);
    HWND window = FindWindowA(windowClass.empty() ? nullptr : windowClass.c_str(), caption.c_str());
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    RECT frame{};
    GetWindowRect(child, &frame);
    std::printf("child=%s size=%ldx%ld style=%08lx text=\"%s\"\n", ControlName(child).c_str(),
                frame.right - frame.left, frame.bottom - frame.top,
                static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)),
                TextOf(child).c_str());
    return TRUE;
}

// The visible top-level window that takes input (while a modal box is open,
// the box, not its owner) whose caption begins with the name's caption (an
// installer adds to it page by page), of the name's class if it gives one.
HWND FindFront(const std::string& name) {
    struct Search {
        std::string windowClass;
        std::string caption;
        HWND found;
    } search{"", name, nullptr};
    if (const std::string::size_type bar = name.find('|'); bar != std::string::npos) {
        search.windowClass = name.substr(0, bar);
        search.caption = name.substr(bar + 1);
    }
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && IsWindowEnabled(window) &&
                (search.windowClass.empty() || ClassOf(window) == search.windowClass) &&
                TextOf(window).starts_with(search.caption)) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int PrintWindow(const char* caption, bool front = false) {
    HWND window = front ? FindFront(caption) : FindVisible(caption);
    if (window == nullptr) {
        std::printf("missing=%s\n", caption);
        return 1;
    }
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    HWND owner = GetWindow(window, GW_OWNER);
    std::printf("class=%s\n", ClassOf(window).c_str());
    std::printf("caption=%s\n", TextOf(window).c_str());
    std::printf("outer=%ld,%ld\n", outer.left, outer.top);
    std::printf("outersize=%ldx%ld\n", outer.right - outer.left, outer.bottom - outer.top);
    std::printf("screen=%dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    std::printf("sysmenu=%d minimizebox=%d maximizebox=%d sizable=%d dlgmodalframe=%d\n",
                (style & WS_SYSMENU) != 0, (style & WS_MINIMIZEBOX) != 0,
                (style & WS_MAXIMIZEBOX) != 0, (style & WS_THICKFRAME) != 0,
                (exStyle & WS_EX_DLGMODALFRAME) != 0);
    DWORD_PTR icon = 0;
    SendMessageTimeoutA(window, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 5000, &icon);
    std::printf("icon=%d\n", icon != 0);
    std::printf("owner=%s\n", owner != nullptr ? ClassOf(owner).c_str() : "");
    std::printf("ownercaption=%s\n", owner != nullptr ? TextOf(owner).c_str() : "");
    std::printf("enabled=%d\n", IsWindowEnabled(window) != 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::printf("buttonface=%02x%02x%02x\n", GetRValue(face), GetGValue(face), GetBValue(face));
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    std::printf("focus=%s\n", thread.hwndFocus != nullptr && IsChild(window, thread.hwndFocus)
                                  ? ControlName(thread.hwndFocus).c_str()
                                  : "");
    if (thread.hwndFocus != nullptr && ClassOf(thread.hwndFocus) == "Edit") {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(thread.hwndFocus, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        std::printf("selection=%lu-%lu\n", static_cast<unsigned long>(start),
                    static_cast<unsigned long>(end));
    }
    EnumChildWindows(window, PrintChild, 0);
    return 0;
}

int Await(const char* caption, bool visible) {
    for (int i = 0; i < 300; ++i) {
        if ((FindVisible(caption) != nullptr) == visible) {
            return 0;
        }
        Sleep(100);
    }
    std::printf("%s=%s\n", visible ? "missing" : "still", caption);
    return 1;
}

std::string VersionText(const std::vector<char>& block, const char* name) {
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
        return "";
    }
    return std::string(value, std::strlen(value));
}

// The first icon group of a module, whatever its name (the setup program's
// is a number of its own).
BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
    *reinterpret_cast<LPSTR*>(found) = name;
    return FALSE;
}

// MAINICON, or the first icon group: every image's size, bits per pixel
// and whether it is stored as PNG or as a bitmap.
void PrintIcons(HMODULE module) {
    HRSRC group = FindResourceA(module, "MAINICON", RT_GROUP_ICON);
    if (group == nullptr) {
        LPSTR name = nullptr;
        EnumResourceNamesA(module, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&name));
        group = name != nullptr ? FindResourceA(module, name, RT_GROUP_ICON) : nullptr;
    }
    if (group == nullptr) {
        std::printf("icons=0\n");
        return;
    }
    // The icon directory: three words, then one 14-byte entry per image,
    // a width and height of 0 meaning 256, the image's id in its last word.
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    const int count = directory[4] | directory[5] << 8;
    std::printf("icons=%d\n", count);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = directory + 6 + 14 * i;
        const int id = entry[12] | entry[13] << 8;
        HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(id), RT_ICON);
        const auto* bytes =
            image != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(module, image)))
                             : nullptr;
        const bool png = bytes != nullptr && SizeofResource(module, image) >= 8 &&
                         std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0;
        std::printf("icon=%dx%d bits=%d %s\n", entry[0] == 0 ? 256 : entry[0],
                    entry[1] == 0 ? 256 : entry[1], entry[6] | entry[7] << 8,
                    bytes == nullptr ? "missing"
                    : png            ? "png"
                                     : "bitmap");
    }
}

int PrintResources(const char* program) {
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module != nullptr) {
        PrintIcons(module);
    } else {
        std::printf("icons=0\n");
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(program, &handle);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoA(program, 0, size, block.data())) {
        std::printf("version=none\n");
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length);
    std::printf("fileversion=%d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS),
                LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                LOWORD(fixed->dwFileVersionLS));
    for (const char* name : {"ProductName", "ProductVersion", "FileDescription", "FileVersion",
                             "LegalCopyright", "CompanyName"}) {
        std::printf("%s=%s\n", name, VersionText(block, name).c_str());
    }
    return 0;
}

// Starts a command line; false (with its error printed) when it cannot.
bool Launch(const char* commandLine, PROCESS_INFORMATION& process) {
    std::string line = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("failed=%lu\n", static_cast<unsigned long>(GetLastError()));
        return false;
    }
    CloseHandle(process.hThread);
    return true;
}

int Start(const char* commandLine) {
    PROCESS_INFORMATION process{};
    if (!Launch(commandLine, process)) {
        return 1;
    }
    CloseHandle(process.hProcess);
    return 0;
}

// The same, waiting for its end: prints its exit code.
int Run(const char* commandLine) {
    PROCESS_INFORMATION process{};
    if (!Launch(commandLine, process)) {
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    std::printf("exit=%lu\n", static_cast<unsigned long>(code));
    return 0;
}

int Close(const char* caption) {
    HWND window = FindVisible(caption);
    if (window == nullptr) {
        std::printf("missing=%s\n", caption);
        return 1;
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

// A visible, enabled button among the window's descendants whose text, without
// its "&", is TEXT.
HWND FindButton(HWND window, const std::string& text) {
    struct Search {
        const std::string& text;
        HWND found;
    } search{text, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            std::string shown = TextOf(child);
            shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
            if (ClassOf(child) == "Button" && shown == search.text && IsWindowVisible(child) &&
                IsWindowEnabled(child)) {
                search.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int Press(const char* caption, const char* text) {
    for (int i = 0; i < 300; ++i) {
        if (HWND window = FindFront(caption); window != nullptr) {
            if (HWND button = FindButton(window, text); button != nullptr) {
                PostMessageA(button, BM_CLICK, 0, 0);
                return 0;
            }
        }
        Sleep(100);
    }
    std::printf("missing=%s|%s\n", caption, text);
    return 1;
}

int PrintShortcut(const char* path) {
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t widePath[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH);
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(widePath, STGM_READ))) {
        std::printf("shortcut=none\n");
        return 1;
    }
    char text[MAX_PATH] = {};
    link->GetPath(text, MAX_PATH, nullptr, 0);
    std::printf("target=%s\n", text);
    link->GetArguments(text, MAX_PATH);
    std::printf("arguments=%s\n", text);
    int index = 0;
    link->GetIconLocation(text, MAX_PATH, &index);
    std::printf("icon=%s,%d\n", text, index);
    file->Release();
    link->Release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc != (command == "press" ? 4 : 3)) {
        std::fprintf(stderr,
                     "usage: windowprobe window|front|wait|gone|resources|start|run|close|shortcut "
                     "ARGUMENT\n"
                     "       windowprobe press CAPTION BUTTON\n");
        return 64;
    }
    if (command == "window") {
        return PrintWindow(argv[2]);
    }
    if (command == "wait") {
        return Await(argv[2], true);
    }
    if (command == "gone") {
        return Await(argv[2], false);
    }
    if (command == "resources") {
        return PrintResources(argv[2]);
    }
    if (command == "start") {
        return Start(argv[2]);
    }
    if (command == "run") {
        return Run(argv[2]);
    }
    if (command == "front") {
        return PrintWindow(argv[2], true);
    }
    if (command == "press") {
        return Press(argv[2], argv[3]);
    }
    if (command == "close") {
        return Close(argv[2]);
    }
    if (command == "shortcut") {
        return PrintShortcut(argv[2]);
    }
    return 64;
}
