#include <windows.h>

#include "app/win32/application.h"
#include "app/win32/unit1.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark(padloom::RegionalDecimalMark());
    TApplication application;
    TForm1 form(application.Handle);
    Form1 = &form;
    form.Show();
    const int exitCode = application.Run(form.Handle);
    Form1 = nullptr;
    return exitCode;
}
