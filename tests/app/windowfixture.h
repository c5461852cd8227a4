#pragma once

// What the window tests share: a fresh window per test, the answers to the
// dialogs and boxes it opens, and what they showed.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/qt/application.h"
#include "app/qt/applicationtitle.h"
#include "app/qt/messageboxes.h"
#include "app/qt/unit1.h"
#include "app/qt/windowfont.h"
#include "convert/convert.h"
#include "modalanswerer.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"
#include "textio/failures.h"

// What a user saw in a box before closing it.
struct Seen {
    QString kind;  // "information" or "error"
    QString caption;
    QString text;
};

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A macro, so that a failure ends the test function and not just a helper.
#define VERIFY_ALL_ANSWERED()                           \
    do {                                                \
        QCOMPARE(answerer_->Troubles(), QStringList()); \
        QCOMPARE(answerer_->Pending(), 0);              \
    } while (false)

// The base of each window test class, whose init and cleanup slots call SetUp
// and TearDown.
class WindowFixture : public QObject {
protected:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<QTemporaryDir> dir_;
    QStringList offered_;  // the path each file dialog offered when it opened
    QStringList titles_;   // the title of each file dialog
    QList<QRect> placed_;  // the outer geometry of each file dialog as it opened
    QList<Seen> seen_;     // every box, in order

    QString TempPath(const QString& name) const { return dir_->filePath(name); }
    QString GoodListing() const { return QStringLiteral(PADLOOM_EXAMPLES "/sample-board.txt"); }
    QString GoodListingConverted() const {
        return QStringLiteral(PADLOOM_EXAMPLES "/sample-board.pcb");
    }

    // The next file dialog is confirmed with path, or cancelled for an empty path.
    void AnswerFileDialog(const QString& path) {
        answerer_->Expect([this, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                seen_ << Seen{QStringLiteral("not a file dialog"), modal->windowTitle(), {}};
                modal->close();
                return;
            }
            titles_ << dialog->windowTitle();
            placed_ << dialog->frameGeometry();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            offered_ << (name->text().isEmpty() ? QString() : dialog->selectedFiles().value(0));
            if (path.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

    // The next box is noted and closed with the key.
    void AnswerBox(Qt::Key key = Qt::Key_Return) {
        answerer_->Expect([this, key](QWidget* modal) {
            Seen box;
            box.caption = modal->windowTitle();
            if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                const bool oneOk =
                    message->buttons().size() == 1 && message->button(QMessageBox::Ok) != nullptr;
                box.kind = message->icon() == QMessageBox::Critical && oneOk
                               ? QStringLiteral("error")
                               : QStringLiteral("other message box");
                box.text = message->text();
            } else {
                const auto labels = modal->findChildren<QLabel*>();
                const auto buttons = modal->findChildren<QPushButton*>();
                const bool oneOk = buttons.size() == 1 && buttons[0]->text() == "OK";
                box.kind = labels.size() == 1 && oneOk ? QStringLiteral("information")
                                                       : QStringLiteral("other box");
                box.text = labels.value(0) != nullptr ? labels[0]->text() : QString();
            }
            seen_ << box;
            QTest::keyClick(modal, key);
        });
    }

    void ClickOpen() { QTest::mouseClick(form_->openbtn, Qt::LeftButton); }
    void ClickConvert() { QTest::mouseClick(form_->convertbtn, Qt::LeftButton); }

    void SetUp() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        offered_.clear();
        titles_.clear();
        placed_.clear();
        seen_.clear();
        form_ = std::make_unique<TForm1>();
        Form1 = form_.get();
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        answerer_ = std::make_unique<ModalAnswerer>();
    }

    void TearDown() {
        answerer_.reset();
        Form1 = nullptr;
        form_.reset();
        dir_.reset();
    }
};

// Runs a window test class as the program starts, but with the decimal mark of
// the example files.
template <class Test>
int RunWindowTest(int argc, char** argv) {
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark('.');
    // The toolkit's own dialogs, which a test can drive, wherever it runs.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
