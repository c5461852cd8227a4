#include <QStringList>

#include "app/common/consoletext.h"
#include "app/common/filesystem.h"
#include "app/common/windowusage.h"
#include "app/qt/application.h"
#include "app/qt/unit1.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"

int main(int argc, char* argv[]) {
    // A size limit fails the conversion's write, which the error box shows,
    // instead of ending the window.
    padloom::ReportFileSizeLimitAsFailure();
    // Answered before the toolkit starts: no window, no display needed.
    if (argc > 1) {
        if (const auto kind = padloom::KindOfWindowArgument(argv[1]);
            kind != padloom::WindowArgument::Source) {
            padloom::Print(stdout, padloom::WindowAnswer(kind));
            return 0;
        }
    }
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark(padloom::RegionalDecimalMark());
    TApplication application(argc, argv);
    TApplication::setDesktopFileName(QStringLiteral("org.padloom.Padloom"));
    TForm1 form;
    Form1 = &form;
    // "padloom FILE", as a file manager's "Open with" starts it.
    const QStringList arguments = TApplication::arguments();
    if (arguments.size() > 1) {
        form.StartWith(arguments.at(1));
    }
    form.show();
    return TApplication::exec();
}
