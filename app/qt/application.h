#pragma once

#include <QApplication>

// The application object: carries the program icon (its title is
// ApplicationTitle). The window's commands show their own failures; a failure
// that still escapes an event handler is caught here as a last resort and
// shown with ShowFailure, so the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
