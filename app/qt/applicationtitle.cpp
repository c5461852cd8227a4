/*
 * Derives the program's title from the path of its file, afresh on each call.
 */
#include "app/qt/applicationtitle.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ApplicationTitleFrom(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    // A name of one character or none has nothing to lower.
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString ApplicationTitle() {
    // applicationFilePath needs an application object, hence the test first.
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    return ApplicationTitleFrom(QCoreApplication::applicationFilePath());
}
