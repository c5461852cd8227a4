/*
 * Runs the main window under Qt Test and checks its look, keyboard, file dialogs, conversions and
 * boxes. A modal dialog or box holds up the call that opens it, so a test first queues answers
 * with AnswerFileDialog or AnswerBox and then clicks; each answer is handed the modal widget to
 * act on. The answers write what they saw into offered_, titles_, placed_ and seen_, which the
 * test compares afterwards. init makes a new window, folder and answerer and empties those lists
 * for each test and data row. main sets the decimal mark and the kind of dialog before the first
 * window exists.
 */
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

namespace {

// What a user saw in a box before closing it.
struct Seen {
    // An answer may also store "other message box", "other box" or "not a file dialog" here, so
    // that a comparison with an expected kind fails and shows what came up instead.
    QString kind;  // "information" or "error"
    QString caption;
    QString text;
};

// A file that cannot be opened gives a marker text and an empty one gives an empty array, so a
// failed comparison tells the two apart.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A short write counts as a failure too. The file is closed when the function returns, so the
// program can open the path straight afterwards.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace

// A macro, so that a failure ends the test function and not just a helper.
#define VERIFY_ALL_ANSWERED()                           \
    do {                                                \
        QCOMPARE(answerer_->Troubles(), QStringList()); \
        QCOMPARE(answerer_->Pending(), 0);              \
    } while (false)

// Answers run inside the program's own call, not in the test function, so a failed check there
// could not end the test. They note what they see, and the test function does the comparing.
class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<ModalAnswerer> answerer_;
    // The folder and its files are removed when this object is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
    QStringList offered_;  // the path each file dialog offered when it opened
    QStringList titles_;   // the title of each file dialog
    QList<QRect> placed_;  // the outer geometry of each file dialog as it opened
    QList<Seen> seen_;     // every box, in order

    // Builds a path and creates nothing, so a test can also name a file that must not exist.
    QString TempPath(const QString& name) const { return dir_->filePath(name); }
    // PADLOOM_EXAMPLES has to be a string literal, since it is joined to the file name at compile
    // time.
    QString GoodListing() const { return QStringLiteral(PADLOOM_EXAMPLES "/sample-board.txt"); }
    QString GoodListingConverted() const {
        return QStringLiteral(PADLOOM_EXAMPLES "/sample-board.pcb");
    }

    // The next file dialog is confirmed with path, or cancelled for an empty path.
    void AnswerFileDialog(const QString& path) {
        // path is captured by value because the answer runs after this function has returned.
        answerer_->Expect([this, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // The wrong window is noted and closed: left open, it could hold up the test for good.
            if (dialog == nullptr) {
                seen_ << Seen{QStringLiteral("not a file dialog"), modal->windowTitle(), {}};
                modal->close();
                return;
            }
            titles_ << dialog->windowTitle();
            // frameGeometry takes in the title bar and borders; fileDialogsPlaced measures the
            // margins of the whole window.
            placed_ << dialog->frameGeometry();
            // This is the object name of the name box in Qt's own dialog. A native dialog has no
            // such child, which is why main turns those off.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // selectedFiles may give the folder when no name is filled in, so an empty name box is
            // noted as an empty path.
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
            // The two kinds of box differ in build: an error is a QMessageBox, an information box
            // is a dialog with a plain label and button. A box counts as either only if OK is its
            // single button.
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
                // value(0) gives a null pointer for an empty list, so a box without a label is
                // noted with an empty text.
                box.text = labels.value(0) != nullptr ? labels[0]->text() : QString();
            }
            // Noted before the key is sent, since the key closes the box.
            seen_ << box;
            QTest::keyClick(modal, key);
        });
    }

    void ClickOpen() { QTest::mouseClick(form_->openbtn, Qt::LeftButton); }
    void ClickConvert() { QTest::mouseClick(form_->convertbtn, Qt::LeftButton); }

private slots:
    // Runs before each test and each data row. A QVERIFY that fails here leaves init, and Qt Test
    // then skips the test itself.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        offered_.clear();
        titles_.clear();
        placed_.clear();
        seen_.clear();
        // A new window each time, so that no text typed or path confirmed in one test shows in the
        // next.
        form_ = std::make_unique<TForm1>();
        Form1 = form_.get();
        form_->show();
        // Keys and focus go to the active window, so no test may start before this.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        answerer_ = std::make_unique<ModalAnswerer>();
    }

    void cleanup() {
        // The answerer goes first, so that no answer can run on a window being destroyed. Form1 is
        // cleared before its window goes, and the folder stays until the window is done with its
        // files.
        answerer_.reset();
        Form1 = nullptr;
        form_.reset();
        dir_.reset();
    }

    void startState() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Padloom V1.0"));
        QCOMPARE(form_->Edit1->text(), QString());
        QCOMPARE(form_->Edit2->text(), QString());
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        // pos is where the window frame starts, while size is the area inside it. The window
        // cannot be resized, as both limits equal the size.
        QCOMPARE(form_->pos(), QPoint(200, 108));
        QCOMPARE(form_->size(), QSize(448, 183));
        QCOMPARE(form_->minimumSize(), QSize(448, 183));
        QCOMPARE(form_->maximumSize(), QSize(448, 183));
        const Qt::WindowFlags flags = form_->windowFlags();
        QVERIFY2(flags & Qt::WindowCloseButtonHint, qPrintable(QString::number(flags.toInt(), 16)));
        QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                            Qt::WindowContextHelpButtonHint)),
                 qPrintable(QString::number(flags.toInt(), 16)));
        QCOMPARE(form_->palette().color(QPalette::Window),
                 form_->palette().color(QPalette::Button));
        QCOMPARE(form_->openbtn->text(), QStringLiteral("Open"));
        QCOMPARE(form_->convertbtn->text(), QStringLiteral("Convert"));
        QVERIFY(!form_->openbtn->isDefault() && !form_->convertbtn->isDefault());
        // The substitute font gives the text height the layout rests on.
        QCOMPARE(QFontMetrics(form_->font()).height(), DesignTextHeight);
    }

    // The table is filled before init runs, when form_ is still empty, so its rows hold names.
    // controlGeometry turns a name into a pointer once the window exists.
    void controlGeometry_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Edit1") << "Edit1" << QRect(40, 40, 273, 21);
        QTest::newRow("openbtn") << "openbtn" << QRect(352, 40, 73, 25);
        QTest::newRow("Edit2") << "Edit2" << QRect(40, 112, 273, 21);
        QTest::newRow("convertbtn") << "convertbtn" << QRect(352, 112, 73, 25);
    }

    void controlGeometry() {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        const QHash<QString, QWidget*> controls = {{"Edit1", form_->Edit1},
                                                   {"openbtn", form_->openbtn},
                                                   {"Edit2", form_->Edit2},
                                                   {"convertbtn", form_->convertbtn}};
        QCOMPARE(controls.value(control)->geometry(), geometry);
    }

    void labelsFitTheirText_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("Label1") << 1 << "Eagle Pcb Txt File " << QPoint(40, 16);
        QTest::newRow("Label2") << 2 << "Protel pcb file to be saved" << QPoint(40, 88);
    }

    void labelsFitTheirText() {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(QPoint, corner);
        const QLabel* label = which == 1 ? form_->Label1 : form_->Label2;
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), corner);
        QCOMPARE(label->height(), 13);
        // The width is measured with the form's own font, so it holds for whatever substitute is
        // in use, while the height of 13 is fixed.
        QCOMPARE(label->width(), QFontMetrics(form_->font()).horizontalAdvance(text));
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    // Expected results are value * textHeight / 13 to the nearest whole number. For 183 and 12
    // that is 2196 / 13, or 168.92, so 169.
    void scaleToText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("scaled");
        QTest::newRow("design height") << 448 << 13 << 448;
        QTest::newRow("twice") << 448 << 26 << 896;
        QTest::newRow("exact") << 273 << 11 << 231;
        QTest::newRow("down") << 40 << 16 << 49;                 // 49.23
        QTest::newRow("up") << 183 << 12 << 169;                 // 168.92
        // 45 leaves 6 over after 3 * 13, just under half of 13, and 46 leaves 7, just over it. No
        // exact half can occur.
        QTest::newRow("remainder 6 goes down") << 1 << 45 << 3;  // 3.46
        QTest::newRow("remainder 7 goes up") << 1 << 46 << 4;    // 3.54
    }

    void scaleToText() {
        QFETCH(int, value);
        QFETCH(int, textHeight);
        QFETCH(int, scaled);
        QCOMPARE(ScaleToText(value, textHeight), scaled);
    }

    void keyboard() {
        // Tab and Shift+Tab go round Edit1, Edit2, openbtn, convertbtn.
        const QList<QWidget*> order = {form_->Edit1, form_->Edit2, form_->openbtn,
                                       form_->convertbtn, form_->Edit1};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        for (int i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // Arrow keys on a button move on or back in the same order.
        form_->openbtn->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form_->openbtn, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), form_->convertbtn);
        QTest::keyClick(form_->convertbtn, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        form_->convertbtn->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form_->convertbtn, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), form_->openbtn);
        form_->Edit2->setText(QStringLiteral("out.pcb"));
        // Up from openbtn goes back to Edit2. Arriving by key selects the whole text there, so
        // that typing replaces it.
        QTest::keyClick(form_->openbtn, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form_->Edit2);
        QCOMPARE(form_->Edit2->selectedText(), QStringLiteral("out.pcb"));

        // Enter and Escape in a box press no button: nothing opens.
        QTest::keyClick(form_->Edit2, Qt::Key_Return);
        QTest::keyClick(form_->Edit2, Qt::Key_Escape);
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();

        // Space and Enter press a focused button.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            AnswerFileDialog(QString());
            form_->openbtn->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(form_->openbtn, key);
            // Keeps events running until the answer has been used up, since the dialog may open
            // and close after keyClick returns.
            QTRY_COMPARE(answerer_->Pending(), 0);
            QCOMPARE(titles_.size(), key == Qt::Key_Space ? 1 : 2);
        }
        VERIFY_ALL_ANSWERED();
        QCOMPARE(titles_, QStringList({"Open", "Open"}));
    }

    void wholeTextSelectedUnlessClicked() {
        form_->Edit2->setText(QStringLiteral("/some/path.pcb"));
        QTest::keyClick(form_->Edit1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->Edit2);
        QCOMPARE(form_->Edit2->selectedText(), QStringLiteral("/some/path.pcb"));

        form_->Edit1->setText(QStringLiteral("/a/listing.txt"));
        // Removes any selection left from before, so the result depends on the click alone.
        form_->Edit1->deselect();
        QTest::mouseClick(form_->Edit1, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QString());
    }

    void openConfirmedThenCancelled() {
        const QString chosen = GoodListing();
        AnswerFileDialog(chosen);
        ClickOpen();
        // Edit1 can be read straight after the click, because the dialog has been opened, answered
        // and closed inside it.
        QCOMPARE(form_->Edit1->text(), chosen);
        QCOMPARE(offered_, QStringList({QString()}));

        // Typed text gives way to the last confirmed path, even on a cancel;
        // the dialog offers that path, not what was typed.
        form_->Edit1->clear();
        QTest::keyClicks(form_->Edit1, QStringLiteral("typed.txt"));
        AnswerFileDialog(QString());
        ClickOpen();
        QCOMPARE(form_->Edit1->text(), chosen);
        // value(1) gives an empty string if no second dialog was noted, so a missing one fails
        // here without reading past the list.
        QCOMPARE(offered_.value(1), chosen);
        QCOMPARE(titles_, QStringList({"Open", "Open"}));
        VERIFY_ALL_ANSWERED();
    }

    void openCancelledBeforeAnyChoice() {
        QTest::keyClicks(form_->Edit1, QStringLiteral("typed.txt"));
        AnswerFileDialog(QString());
        ClickOpen();
        QCOMPARE(form_->Edit1->text(), QStringLiteral("typed.txt"));
        QCOMPARE(form_->Edit2->text(), QString());
        VERIFY_ALL_ANSWERED();
    }

    // "padloom FILE": the path is the source as if confirmed in the open
    // dialog, made a full path against the current folder.
    void startWithPath() {
        const QString before = QDir::currentPath();
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QDir::setCurrent(dir_->path()));
        // Taken from currentPath and not from dir_, as the two may differ in spelling when the
        // temporary folder lies behind a symbolic link.
        const QString full = QDir::currentPath() + QStringLiteral("/sub/listing.txt");
        QVERIFY(QFile::copy(GoodListing(), full));
        form_->StartWith(QStringLiteral("sub/../sub/listing.txt"));
        // Restored before the conversion, which therefore works only with a path that was made
        // full in StartWith.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(form_->Edit1->text(), full);
        QCOMPARE(form_->Edit2->text(), QString());

        // The open dialog offers it, and a cancel puts it back over typed text.
        form_->Edit1->setText(QStringLiteral("typed.txt"));
        AnswerFileDialog(QString());
        ClickOpen();
        QCOMPARE(offered_, QStringList({full}));
        QCOMPARE(form_->Edit1->text(), full);

        // It converts like a chosen source; the save dialog offers nothing.
        const QString destination = TempPath(QStringLiteral("board.pcb"));
        AnswerFileDialog(destination);
        AnswerBox();
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        // Index 1 is the save dialog; the open dialog before it was the one that offered the
        // source.
        QCOMPARE(offered_.value(1), QString());
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].text, QStringLiteral("File has been converted."));
        QCOMPARE(ReadAll(destination), ReadAll(GoodListingConverted()));
    }

    // Both file dialogs open centred across the screen of the active window,
    // a third of the free height above them and two thirds below.
    void fileDialogsPlaced() {
        AnswerFileDialog(QString());
        ClickOpen();
        AnswerFileDialog(QString());
        ClickConvert();
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();
        QCOMPARE(titles_, QStringList({"Open", "Save As"}));
        const QRect area = form_->screen()->availableGeometry();
        // The titles compared above guarantee two entries here, as AnswerFileDialog adds a title
        // and a placement together.
        for (const QRect& dialog : placed_) {
            const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                      .arg(dialog.x())
                                      .arg(dialog.y())
                                      .arg(dialog.width())
                                      .arg(dialog.height())
                                      .arg(area.width())
                                      .arg(area.height());
            QVERIFY2(area.contains(dialog), qPrintable(where));
            // right() and bottom() name the last pixel inside. Each margin is the difference of
            // two edges on the same side, so no correction by one is needed.
            const int left = dialog.left() - area.left();
            const int right = area.right() - dialog.right();
            const int above = dialog.top() - area.top();
            const int below = area.bottom() - dialog.bottom();
            QVERIFY2(std::abs(left - right) <= 1, qPrintable(where));
            // Twice the space above must equal the space below. For 601 free pixels, 200 and 401
            // differ by 1, within the tolerance of 2 left for rounding.
            QVERIFY2(above > 0 && std::abs(2 * above - below) <= 2, qPrintable(where));
        }
    }

    void convertGoodListing() {
        const QString destination = TempPath(QStringLiteral("board.pcb"));
        // Only one answer for a box is queued below, so a question about replacing this file would
        // fail the test.
        QVERIFY(WriteAll(destination, "an older file that is replaced without a question"));
        form_->Edit1->setText(GoodListing());
        QTest::keyClicks(form_->Edit2, QStringLiteral("typed.pcb"));
        AnswerFileDialog(destination);
        AnswerBox();
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        QCOMPARE(titles_, QStringList({"Save As"}));
        QCOMPARE(form_->Edit2->text(), destination);
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("information"));
        QCOMPARE(seen_[0].caption, ApplicationTitle());
        QCOMPARE(seen_[0].text, QStringLiteral("File has been converted."));
        QCOMPARE(ReadAll(destination), ReadAll(GoodListingConverted()));
        QVERIFY(!QFile::exists(TempPath(QStringLiteral("typed.pcb"))));
    }

    void convertMissingSourceThenAgain() {
        const QString missing = TempPath(QStringLiteral("missing.txt"));
        const QString destination = TempPath(QStringLiteral("out.pcb"));
        QTest::keyClicks(form_->Edit1, missing);
        AnswerFileDialog(destination);
        AnswerBox();
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("error"));
        QCOMPARE(seen_[0].caption, ApplicationTitle());
        QCOMPARE(seen_[0].text, QStringLiteral("File not found."));
        // The window goes on with everything it held.
        QVERIFY(form_->isVisible());
        // Both paths stay in the window after a failure, so the user can correct one of them and
        // go on.
        QCOMPARE(form_->Edit1->text(), missing);
        QCOMPARE(form_->Edit2->text(), destination);

        // At once the next command works; the save dialog offers its last path.
        form_->Edit1->setText(GoodListing());
        AnswerFileDialog(destination);
        AnswerBox(Qt::Key_Escape);
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        QCOMPARE(offered_.value(1), destination);
        QCOMPARE(seen_.size(), 2);
        QCOMPARE(seen_[1].kind, QStringLiteral("information"));
        QCOMPARE(seen_[1].text, QStringLiteral("File has been converted."));
        QCOMPARE(ReadAll(destination), ReadAll(GoodListingConverted()));
    }

    // Called directly, outside any event, the handlers still show their own
    // failure: none goes on into the toolkit's signal dispatch.
    void handlersShowTheirOwnFailures() {
        const QString missing = TempPath(QStringLiteral("missing.txt"));
        form_->Edit1->setText(missing);
        AnswerFileDialog(TempPath(QStringLiteral("out.pcb")));
        AnswerBox();
        try {
            // Clicking would send the call through event delivery, where a failure is caught as in
            // errorBoxFullStop; only the direct call shows whether the handler itself lets it out.
            form_->convertbtnClick();
        } catch (const std::exception& failure) {
            QFAIL(qPrintable(QStringLiteral("escaped convertbtnClick: ") + failure.what()));
        }
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("error"));
        QCOMPARE(seen_[0].text, QStringLiteral("File not found."));
        // The confirmed destination must not be left behind when the source does not exist.
        QVERIFY(!QFile::exists(TempPath(QStringLiteral("out.pcb"))));
    }

    // The busy cursor goes before either box shows, and is gone afterwards.
    void convertShowsTheBoxesWithTheUsualCursor() {
        QList<bool> busyAtBox;
        auto noteCursor = [&](QWidget* modal) {
            busyAtBox << (QApplication::overrideCursor() != nullptr);
            QTest::keyClick(modal, Qt::Key_Return);
        };
        form_->Edit1->setText(GoodListing());
        AnswerFileDialog(TempPath(QStringLiteral("board.pcb")));
        answerer_->Expect(noteCursor);
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        form_->Edit1->setText(TempPath(QStringLiteral("missing.txt")));
        AnswerFileDialog(TempPath(QStringLiteral("board.pcb")));
        answerer_->Expect(noteCursor);
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        // Two entries prove that both boxes came up, and false in each that the busy cursor was
        // gone by then.
        QCOMPARE(busyAtBox, QList<bool>({false, false}));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void convertOntoItsOwnSource() {
        const QString listing = TempPath(QStringLiteral("listing.txt"));
        const QByteArray content = ReadAll(GoodListing());
        QVERIFY(WriteAll(listing, content));
        form_->Edit1->setText(listing);
        AnswerFileDialog(listing);
        AnswerBox();
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("error"));
        QCOMPARE(seen_[0].text, QStringLiteral("I/O error 32."));
        // A destination opened for writing first would already have emptied the listing; the
        // unchanged bytes rule that out.
        QCOMPARE(ReadAll(listing), content);
    }

    void convertCancelledWritesNothing() {
        // Cancelled before any destination was confirmed: no box, no file.
        form_->Edit1->setText(GoodListing());
        QTest::keyClicks(form_->Edit2, QStringLiteral("typed.pcb"));
        AnswerFileDialog(QString());
        ClickConvert();
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 0);
        QCOMPARE(form_->Edit2->text(), QStringLiteral("typed.pcb"));
        // A bare name refers to the current folder, not the temporary one, so that is where a
        // stray file would be.
        QVERIFY(!QFile::exists(QStringLiteral("typed.pcb")));

        // Cancelled after one: the last destination is not written again.
        const QString destination = TempPath(QStringLiteral("kept.pcb"));
        AnswerFileDialog(destination);
        AnswerBox();
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        // Changes the converted file so that a second conversion to the same place would show.
        QVERIFY(WriteAll(destination, "work done since"));
        form_->Edit2->setText(QStringLiteral("typed again"));
        AnswerFileDialog(QString());
        ClickConvert();
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();
        QCOMPARE(offered_.value(2), destination);
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(ReadAll(destination), QByteArray("work done since"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("typed again"));
    }

    // A full stop is added unless the message is empty or already ends in a full stop or a closing
    // parenthesis. A question mark does not count as an ending, so "What?" is shown as "What?.".
    void errorBoxFullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("question") << "What?"
                                  << "What?.";
        QTest::newRow("parenthesis") << "(x)"
                                     << "(x)";
        QTest::newRow("markup stays text") << "<b>bold</b>"
                                           << "<b>bold</b>.";
        QTest::newRow("empty") << ""
                               << "";
    }

    // A failure that escapes any event handler reaches the error box, and the
    // program goes on.
    void errorBoxFullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Throws on whatever event it gets. It needs no Q_OBJECT, which moc does not accept in a
        // class inside a function.
        class Failing : public QObject {
        public:
            explicit Failing(std::string message) : message_(std::move(message)) {}
            bool event(QEvent*) override { throw padloom::Exception(message_); }

        private:
            std::string message_;
        } failing(message.toStdString());
        AnswerBox();
        QEvent event(QEvent::User);
        // Delivery goes through the application's notify function, which an application class can
        // override to catch a failure. True means the event counts as handled, though event itself
        // never returned.
        QVERIFY(QCoreApplication::sendEvent(&failing, &event));
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("error"));
        QCOMPARE(seen_[0].caption, ApplicationTitle());
        QCOMPARE(seen_[0].text, shown);
    }

    void informationBoxWrapsAtHalfTheScreen() {
        // 2000 characters less the trimmed last space: too long for one line on half a screen.
        const QString text = QStringLiteral("word ").repeated(400).trimmed();
        int labelWidth = 0;
        int labelHeight = 0;
        answerer_->Expect([&](QWidget* modal) {
            const auto* label = modal->findChild<QLabel*>();
            labelWidth = label->width();
            labelHeight = label->height();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        InformUser(text.toStdString());
        VERIFY_ALL_ANSWERED();
        const int half = form_->screen()->geometry().width() / 2;
        // The first word that does not fit leaves a gap at the right, for which 60 pixels are
        // allowed. With half a screen of 960, a label of 901 to 960 passes.
        QVERIFY2(labelWidth <= half && labelWidth > half - 60,
                 qPrintable(QString::number(labelWidth)));
        QVERIFY(labelHeight > 3 * QFontMetrics(QApplication::font()).height());
    }

    // The messages the program shows are short: one line, in a box wide
    // enough for the text and for the caption in its title bar.
    void informationBoxFitsShortText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("converted") << QString::fromLatin1(padloom::ConvertedMessage);
        QTest::newRow("unknown format") << QString::fromLatin1(padloom::UnknownFormatMessage);
        QTest::newRow("narrower than the caption") << QStringLiteral("x");
    }

    void informationBoxFitsShortText() {
        QFETCH(QString, text);
        QRect label;
        QSize box;
        QMargins margins;
        QString caption;
        answerer_->Expect([&](QWidget* modal) {
            label = modal->findChild<QLabel*>()->geometry();
            box = modal->size();
            margins = modal->layout()->contentsMargins();
            caption = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        InformUser(text.toStdString());
        VERIFY_ALL_ANSWERED();
        const QFontMetrics metrics(QApplication::font());
        const int textWidth = metrics.horizontalAdvance(text);
        const QString sizes = QStringLiteral("label %1x%2, box %3x%4, text %5")
                                  .arg(label.width())
                                  .arg(label.height())
                                  .arg(box.width())
                                  .arg(box.height())
                                  .arg(textWidth);
        QVERIFY2(label.height() < 2 * metrics.lineSpacing(), qPrintable(sizes));
        QVERIFY2(label.width() >= textWidth, qPrintable(sizes));
        QVERIFY2(box.width() >= textWidth + margins.left() + margins.right(), qPrintable(sizes));
        // The caption in the title font, with room for a close button or two.
        const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        QCOMPARE(caption, ApplicationTitle());
        // The title's height stands in for the width of a button, so three of them are kept free
        // beside the caption.
        QVERIFY2(box.width() >= title.horizontalAdvance(caption) + 3 * title.height(),
                 qPrintable(sizes));
        // No wider than it needs to be for both.
        QVERIFY2(box.width() <= std::max(textWidth, title.horizontalAdvance(caption)) + 200,
                 qPrintable(sizes));
    }

    // Folders are dropped, the name is cut at its first dot, and all but its first character
    // become lower case: "/opt/PadLoom" gives "Padloom", and "my.tool.exe" gives "my".
    void applicationTitle_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case") << "C:/Tools/BOARDCONV.EXE"
                                    << "Boardconv";
        QTest::newRow("cut at first dot") << "my.tool.exe"
                                          << "my";
        QTest::newRow("first kept lower") << "/usr/bin/padloom"
                                          << "padloom";
        QTest::newRow("first kept upper") << "/opt/PadLoom"
                                          << "Padloom";
        // Only dots after the last slash count; cutting earlier would leave "a".
        QTest::newRow("dot in folder") << "/opt/a.b/TOOL"
                                       << "Tool";
        QTest::newRow("one character") << "/bin/X.exe"
                                       << "X";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("/opt/ÄRGER.bin") << QString::fromUtf8("Ärger");
        QTest::newRow("nothing before dot") << "/home/u/.hidden"
                                            << "";
    }

    void applicationTitle() {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFrom(program), title);
    }

    void programIcon() {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // The list must match in full, so the icon may hold 32 by 32 pixels and no other size.
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(32, 32)}));
    }
};

int main(int argc, char** argv) {
    // As the program starts, but with the decimal mark of the example files.
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark('.');
    // The toolkit's own dialogs, which a test can drive, wherever it runs.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Widgets need an application object, and the events sent in errorBoxFullStop pass through
    // this one. It is declared before the test object and so destroyed after it.
    TApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
