/*
 * Computes the title once, while the application object is built, and lets ApplicationTitle find
 * it again through Qt's instance pointer; notify wraps Qt's event delivery in a try block.
 */
#include "app/application.h"

#include <QFileInfo>
#include <QIcon>
#include <exception>

#include "app/messageboxes.h"

QString ApplicationTitleFrom(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

// The base is built before title_, which matters because applicationFilePath needs an existing
// application object.
TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(ApplicationTitleFrom(applicationFilePath())) {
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

QString ApplicationTitle() {
    // The cast gives null both without an application object and for one of another class.
    const auto* application = dynamic_cast<const TApplication*>(QCoreApplication::instance());
    return application != nullptr ? application->Title() : QString();
}
