#pragma once

#include <QApplication>

// The application object: carries the program icon (its title is
// ApplicationTitle), and is the one place where a failure that escapes an event
// handler is caught and shown with ShowFailure, so the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
