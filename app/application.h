#pragma once

#include <QApplication>
#include <QString>

// The title of a program file: its name without the folder, cut before the
// first ".", every character after the first in lower case, the first kept.
//   "C:/Tools/BOARDCONV.EXE" -> "Boardconv"   "my.tool.exe" -> "my"
//   "/usr/bin/padloom" -> "padloom"   ".hidden" -> ""
QString ApplicationTitleFrom(const QString& programPath);

// The application object: takes its title from the program file, carries the
// program icon, and is the one place where a failure that escapes an event
// handler is caught and shown with ShowFailure, so the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    const QString& Title() const { return title_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
};

// The title of the running application object; empty before there is one.
QString ApplicationTitle();
