#include <windows.h>

#include <string>

#include "app/win32/application.h"
#include "app/win32/commandlinepath.h"
#include "app/win32/unit1.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark(padloom::RegionalDecimalMark());
    TApplication application;
    TForm1 form(application.Handle);
    Form1 = &form;
    // "padloom.exe FILE", as "Open with" and a file dropped on the program's
    // icon start it.
    const std::string path = PathFromCommandLine(arguments);
    if (!path.empty()) {
        form.StartWith(path);
    }
    form.Show();
    const int exitCode = application.Run(form.Handle);
    Form1 = nullptr;
    return exitCode;
}
