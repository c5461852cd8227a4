/*
 * Sets the window icon and wraps Qt's event delivery, so that a standard exception becomes a
 * message box and the event counts as handled.
 */
#include "app/qt/application.h"

#include <QIcon>
#include <exception>

#include "app/qt/messageboxes.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowFailure(failure);
        return true;
    }
}
