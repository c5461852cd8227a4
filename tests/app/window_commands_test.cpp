// The two commands: the file dialogs they open and the conversions they run.

#include "windowfixture.h"

// Each test queues the answers in the order the windows will come up, clicks, and then compares
// what was noted: offered_ and titles_ hold one entry per file dialog, so index 1 is the second
// dialog of the test, and seen_ holds one per box.
class WindowCommandsTest : public WindowFixture {
    Q_OBJECT

private slots:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void openConfirmedThenCancelled() {
        const QString chosen = GoodListing();
        AnswerFileDialog(chosen);
        ClickOpen();
        QCOMPARE(form_->Edit1->text(), chosen);
        // One dialog so far, and it offered no path, as nothing had been confirmed before it.
        QCOMPARE(offered_, QStringList({QString()}));

        // Typed text gives way to the last confirmed path, even on a cancel;
        // the dialog offers that path, not what was typed.
        form_->Edit1->clear();
        QTest::keyClicks(form_->Edit1, QStringLiteral("typed.txt"));
        AnswerFileDialog(QString());
        ClickOpen();
        QCOMPARE(form_->Edit1->text(), chosen);
        QCOMPARE(offered_.value(1), chosen);
        QCOMPARE(titles_, QStringList({"Open", "Open"}));
        VERIFY_ALL_ANSWERED();
    }

    // A cancel puts back the last confirmed path only when there is one; here there is none, so
    // the typed text stays.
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
        // The current folder belongs to the whole process, so it is kept here and put back before
        // the later steps. Those then also show that the path no longer depends on it.
        const QString before = QDir::currentPath();
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));
        QVERIFY(QDir::setCurrent(dir_->path()));
        // Read back from the system, which may spell the temporary folder differently, for example
        // with a symbolic link resolved.
        const QString full = QDir::currentPath() + QStringLiteral("/sub/listing.txt");
        QVERIFY(QFile::copy(GoodListing(), full));
        // The detour through the parent folder must be removed: the expected path holds "sub" just
        // once.
        form_->StartWith(QStringLiteral("sub/../sub/listing.txt"));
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
        // The source given at the start does not count as a destination.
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
        // Events run for a moment so that a box opening late would come up before the check.
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();
        QCOMPARE(titles_, QStringList({"Open", "Save As"}));
        const QRect area = form_->screen()->availableGeometry();
        // An empty list would pass this loop; the comparison of the titles above makes sure both
        // dialogs came up.
        for (const QRect& dialog : placed_) {
            const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                      .arg(dialog.x())
                                      .arg(dialog.y())
                                      .arg(dialog.width())
                                      .arg(dialog.height())
                                      .arg(area.width())
                                      .arg(area.height());
            QVERIFY2(area.contains(dialog), qPrintable(where));
            // QRect puts right and bottom on the last pixel inside, so the margins on both sides
            // are counted alike. An area of 1000 and a dialog of 501 give margins of 249 and 250,
            // a difference of 1.
            const int left = dialog.left() - area.left();
            const int right = area.right() - dialog.right();
            const int above = dialog.top() - area.top();
            const int below = area.bottom() - dialog.bottom();
            QVERIFY2(std::abs(left - right) <= 1, qPrintable(where));
            // With 600 pixels free, 200 go above and 400 below, and the difference is 0. With 602,
            // rounding down gives 200 and 402, which is the allowed 2.
            QVERIFY2(above > 0 && std::abs(2 * above - below) <= 2, qPrintable(where));
        }
    }

    void convertGoodListing() {
        const QString destination = TempPath(QStringLiteral("board.pcb"));
        // The old content differs from the converted board, so the final comparison also shows
        // that nothing of it is left.
        QVERIFY(WriteAll(destination, "an older file that is replaced without a question"));
        form_->Edit1->setText(GoodListing());
        // Typed text in Edit2 is no destination: the dialog's path replaces it, and no file of the
        // typed name may appear.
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
        QCOMPARE(form_->Edit1->text(), missing);
        // The destination stays although the conversion failed, since the dialog had been
        // confirmed.
        QCOMPARE(form_->Edit2->text(), destination);

        // At once the next command works; the save dialog offers its last path.
        form_->Edit1->setText(GoodListing());
        AnswerFileDialog(destination);
        // Escape closes the information box as Return does.
        AnswerBox(Qt::Key_Escape);
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        QCOMPARE(offered_.value(1), destination);
        QCOMPARE(seen_.size(), 2);
        QCOMPARE(seen_[1].kind, QStringLiteral("information"));
        QCOMPARE(seen_[1].text, QStringLiteral("File has been converted."));
        QCOMPARE(ReadAll(destination), ReadAll(GoodListingConverted()));
    }

    // The busy cursor goes before either box shows, and is gone afterwards.
    void convertShowsTheBoxesWithTheUsualCursor() {
        // One entry per box, true when a busy cursor was still set. It has to be read inside the
        // answer, while the box is up, so Expect is used directly.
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
        // The second round takes the failing way, where the cursor must be restored before the
        // error box.
        form_->Edit1->setText(TempPath(QStringLiteral("missing.txt")));
        AnswerFileDialog(TempPath(QStringLiteral("board.pcb")));
        answerer_->Expect(noteCursor);
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        QCOMPARE(busyAtBox, QList<bool>({false, false}));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void convertOntoItsOwnSource() {
        // A copy, so that the shared example is not at stake while source and destination are the
        // same file.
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
        // The refusal must come before the destination is emptied, or the source would be lost.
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
        // The relative name is looked up in the current folder, where a conversion to the typed
        // text would have written it.
        QVERIFY(!QFile::exists(QStringLiteral("typed.pcb")));

        // Cancelled after one: the last destination is not written again.
        const QString destination = TempPath(QStringLiteral("kept.pcb"));
        AnswerFileDialog(destination);
        AnswerBox();
        ClickConvert();
        VERIFY_ALL_ANSWERED();
        // This marker would be overwritten if the cancelled command converted to the remembered
        // destination.
        QVERIFY(WriteAll(destination, "work done since"));
        form_->Edit2->setText(QStringLiteral("typed again"));
        AnswerFileDialog(QString());
        ClickConvert();
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();
        QCOMPARE(offered_.value(2), destination);
        // Still only the box of the middle conversion.
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(ReadAll(destination), QByteArray("work done since"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("typed again"));
    }
};

int main(int argc, char** argv) {
    return RunWindowTest<WindowCommandsTest>(argc, argv);
}

#include "window_commands_test.moc"
