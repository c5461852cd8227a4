#include <windows.h>

#include <string>

#include "app/common/windowusage.h"
#include "app/win32/application.h"
#include "app/win32/applicationtitle.h"
#include "app/win32/commandlinepath.h"
#include "app/win32/messageboxes.h"
#include "app/win32/unit1.h"
#include "app/win32/windowsystem.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"

// The installer and the uninstaller look for these names to find a running
// Padloom before they replace or remove its files (Windows refuses to replace
// a running program, and a silent install would skip it; Wine does not even
// refuse). "Global\\" finds it in another user's session too. Held until the
// process ends.
constexpr const char* RunningMutexNames[] = {"Padloom.Running", "Global\\Padloom.Running"};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
    // A window program has no console: the answer comes in a message box,
    // and no window opens.
    if (const auto kind = padloom::KindOfWindowArgument(PathFromCommandLine(arguments));
        kind != padloom::WindowArgument::Source) {
        MessageBoxA(nullptr, padloom::WindowAnswer(kind), ApplicationTitle().c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    for (const char* name : RunningMutexNames) {
        CreateMutexA(nullptr, FALSE, name);
    }
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark(padloom::RegionalDecimalMark());
    try {
        TApplication application;
        TForm1 form(application.Handle);
        Form1 = &form;
        // "padloom.exe FILE", as "Open with" and a file dropped on the
        // program's icon start it.
        const std::string path = PathFromCommandLine(arguments);
        if (!path.empty()) {
            form.StartWith(path);
        }
        form.Show();
        const int exitCode = application.Run(form.Handle);
        Form1 = nullptr;
        return exitCode;
    } catch (const WindowSystemError& failure) {
        // No window to go on with: the error box, on its own, and the end.
        Form1 = nullptr;
        ShowFailure(failure);
        return 1;
    }
}
