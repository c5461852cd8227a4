/*
 * Drives a real, shown TForm1 with hand-built Qt drag events and checks which payloads become its
 * source file. Each row of drop_data runs between its own init and cleanup, so each row has a
 * fresh folder and form. The test builds the row's payload, gives the form a known starting state,
 * sends the drag through DragAndDrop to the widget that Target picks, and then compares both boxes
 * and the open dialog with what the row expects.
 */
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "app/qt/unit1.h"

// Drags as the system delivers them: to the window's QWindow at a point,
// from where Qt hands them to the widget under it that takes drops.
class DropTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;
    // Not reset in cleanup: the next init replaces it, which removes the previous folder, and the
    // last one goes with the test object.
    std::unique_ptr<QTemporaryDir> dir_;

    QWidget* Target(const QString& name) const {
        if (name == "Edit1") {
            return form_->Edit1;
        }
        if (name == "Edit2") {
            return form_->Edit2;
        }
        if (name == "Label1") {
            return form_->Label1;
        }
        // Any other name means the form itself, so the row with "window" needs no branch.
        return form_.get();
    }

    // Drags data over target and drops it there when the window takes it;
    // true when the drop was taken.
    bool DragAndDrop(QWidget* target, const QMimeData& data) {
        QWindow* window = form_->windowHandle();
        // The events carry coordinates of the top-level window, so a child's centre is mapped into
        // the form. For the form a point near its corner is used, since its centre could lie on a
        // child.
        const QPoint at = target == form_.get()
                              ? QPoint(5, 5)
                              : target->mapTo(form_.get(), target->rect().center());
        // The event keeps only a pointer to data, so the caller's object must outlive both the
        // enter and the drop.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns after delivery, so the event already holds the answer on the next
        // line.
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted()) {
            // A refused drag ends with a leave instead of a drop, so no drag is left half open in
            // the window.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        form_ = std::make_unique<TForm1>();
        // The global follows the form of the current row and is set before the form is shown.
        Form1 = form_.get();
        form_->show();
        // DragAndDrop needs the form's windowHandle, which exists only once the form has been
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // The global is cleared before the form is destroyed, so it never points at a dead form.
    void cleanup() {
        Form1 = nullptr;
        form_.reset();
    }

    // The strings in the second column must match the branches in drop(); one that matches none is
    // sent as plain text.
    void drop_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("carried");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a file on Edit1") << "Edit1"
                                         << "file" << true;
        QTest::newRow("a file on Edit2") << "Edit2"
                                         << "file" << true;
        QTest::newRow("a file on a label") << "Label1"
                                           << "file" << true;
        QTest::newRow("a file on the window") << "window"
                                              << "file" << true;
        QTest::newRow("a folder") << "Edit1"
                                  << "folder" << false;
        QTest::newRow("a missing file") << "Edit1"
                                        << "missing" << false;
        QTest::newRow("two files") << "Edit1"
                                   << "two files" << false;
        QTest::newRow("a remote address") << "Edit1"
                                          << "remote" << false;
        QTest::newRow("the path as text") << "Edit1"
                                          << "text" << false;
        QTest::newRow("the path as text on Edit2") << "Edit2"
                                                   << "text" << false;
    }

    // A taken drop is the source as if confirmed in the open dialog; anything
    // refused leaves both boxes and the dialog as they were.
    void drop() {
        QFETCH(QString, target);
        QFETCH(QString, carried);
        QFETCH(bool, taken);
        const QString listing = dir_->filePath(QStringLiteral("a board.txt"));
        const QString other = dir_->filePath(QStringLiteral("other.txt"));
        // Both files really exist, so in the row with two files neither path can be the reason for
        // the refusal.
        for (const QString& path : {listing, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("listing\r\nBEGIN\r\n");
        }
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sub")));

        QMimeData data;
        if (carried == "file") {
            data.setUrls({QUrl::fromLocalFile(listing)});
        } else if (carried == "folder") {
            data.setUrls({QUrl::fromLocalFile(dir_->filePath(QStringLiteral("sub")))});
        } else if (carried == "missing") {
            data.setUrls({QUrl::fromLocalFile(dir_->filePath(QStringLiteral("missing.txt")))});
        } else if (carried == "two files") {
            data.setUrls({QUrl::fromLocalFile(listing), QUrl::fromLocalFile(other)});
        } else if (carried == "remote") {
            data.setUrls({QUrl(QStringLiteral("https://padloom.org/board.txt"))});
        } else {
            // The same path that is taken as a URL, here as mere text: only the kind of data
            // differs.
            data.setText(listing);
        }

        // The form starts on the other file, so a taken drop must change the source and a refused
        // one must visibly leave it. For "a file on Edit2", taken is true and Edit1 goes from
        // other.txt to "a board.txt".
        form_->StartWith(other);
        form_->Edit2->setText(QStringLiteral("destination.pcb"));
        QCOMPARE(DragAndDrop(Target(target), data), taken);
        const QString expected = taken ? listing : other;
        QCOMPARE(form_->Edit1->text(), expected);
        QCOMPARE(form_->OpenDlg->FileName(), expected);
        // Holds even when Edit2 is the target: a file dropped there still becomes the source, not
        // the destination.
        QCOMPARE(form_->Edit2->text(), QStringLiteral("destination.pcb"));
    }
};

QTEST_MAIN(DropTest)
#include "drop_test.moc"
