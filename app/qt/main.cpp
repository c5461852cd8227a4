#include "app/qt/application.h"
#include "app/qt/unit1.h"
#include "textio/decimalmark.h"
#include "textio/extended.h"

int main(int argc, char* argv[]) {
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark(padloom::RegionalDecimalMark());
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    return TApplication::exec();
}
