// The window as it starts: its title, layout, keyboard and program title.

#include <QImage>
#include <QPainter>

#include "windowfixture.h"

// Checks the window right after it is shown, against fixed values: text, pixel positions, flags,
// tab order and icon. Two helper functions of the program, for scaling lengths and for deriving a
// title from a path, are tested as plain calls. Qt Test runs init and cleanup around each test
// function and each data row, so a row starts with a new window and cannot see what an earlier one
// typed or focused. Dialogs are answered through the fixture, which needs the answer registered
// before the key that opens the dialog.
class WindowStartTest : public WindowFixture {
    Q_OBJECT

    // One past the rightmost column of an image that holds a pixel unlike its
    // top-left one (the background); 0 for none.
    static int InkEnd(const QImage& image) {
        // The top-left pixel stands for the background, so ink must not reach that corner.
        const QRgb background = image.pixel(0, 0);
        // Scanning from the right lets the first differing pixel decide: ink whose last column is
        // 41 gives 42.
        for (int x = image.width() - 1; x >= 0; --x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != background) {
                    return x + 1;
                }
            }
        }
        return 0;
    }
    // The same for a text drawn at the left of an image far wider than it.
    static int InkEnd(const QString& text, const QFont& font) {
        QImage image(1000, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, image.width(), image.height()), Qt::AlignLeft | Qt::AlignTop,
                         text);
        // Ending the painter completes the drawing before the pixels are read.
        painter.end();
        return InkEnd(image);
    }

private slots:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void startState() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Padloom V1.0"));
        QCOMPARE(form_->Edit1->text(), QString());
        QCOMPARE(form_->Edit2->text(), QString());
        // Focus is set only in an active window, which SetUp waits for.
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->pos(), QPoint(200, 108));
        QCOMPARE(form_->size(), QSize(448, 183));
        // Equal minimum and maximum sizes keep the user from resizing the window.
        QCOMPARE(form_->minimumSize(), QSize(448, 183));
        QCOMPARE(form_->maximumSize(), QSize(448, 183));
        const Qt::WindowFlags flags = form_->windowFlags();
        // On failure the flags are printed in hexadecimal, so the offending bit can be read off.
        QVERIFY2(flags & Qt::WindowCloseButtonHint, qPrintable(QString::number(flags.toInt(), 16)));
        QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                            Qt::WindowContextHelpButtonHint)),
                 qPrintable(QString::number(flags.toInt(), 16)));
        QCOMPARE(form_->palette().color(QPalette::Window),
                 form_->palette().color(QPalette::Button));
        QCOMPARE(form_->openbtn->text(), QStringLiteral("Open"));
        QCOMPARE(form_->convertbtn->text(), QStringLiteral("Convert"));
        // A default button would be pressed by Enter typed in a path box, which keyboard() checks
        // does not happen.
        QVERIFY(!form_->openbtn->isDefault() && !form_->convertbtn->isDefault());
        // The substitute font gives the text height the layout rests on.
        QCOMPARE(QFontMetrics(form_->font()).height(), DesignTextHeight);
    }

    // Qt Test calls a _data function before init, when no window exists. The rows therefore carry
    // control names, and the test looks up the widgets later.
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
        // An unknown name would give a null pointer here, so a new row needs its entry in the hash
        // too.
        QCOMPARE(controls.value(control)->geometry(), geometry);
    }

    void labelsFitTheirText_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("corner");
        // The blank at the end belongs to the text, and the width check below depends on it.
        QTest::newRow("Label1") << 1 << "Eagle Pcb Txt File " << QPoint(40, 16);
        QTest::newRow("Label2") << 2 << "Protel pcb file to be saved" << QPoint(40, 88);
    }

    void labelsFitTheirText() {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(QPoint, corner);
        QLabel* const label = which == 1 ? form_->Label1 : form_->Label2;
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), corner);
        QCOMPARE(label->height(), 13);
        // The width is the text's, measured by its ink rather than by the
        // window's own call: the label shows the ink of its text whole, as the
        // text drawn without bounds has it, and ends where the text's last
        // character (a blank for Label1) ends, inside its path box's column.
        const int inkEnd = InkEnd(text, form_->font());
        // Without this, a font that draws nothing would give 0 on both sides and the next
        // comparison would pass.
        QVERIFY(inkEnd > 0);
        QCOMPARE(InkEnd(label->grab().toImage()), inkEnd);
        // A blank leaves no ink, so its advance is added to where the ink ends.
        const int trailing =
            text.endsWith(' ') ? QFontMetrics(form_->font()).horizontalAdvance(' ') : 0;
        // Allows for ink ending slightly before or after the character's advance: ink to 100 with
        // a blank of 3 accepts widths 102 to 105.
        QVERIFY2(label->width() >= inkEnd + trailing - 1 && label->width() <= inkEnd + trailing + 2,
                 qPrintable(QStringLiteral("width %1, ink to %2").arg(label->width()).arg(inkEnd)));
        QVERIFY(label->geometry().right() < form_->Edit1->geometry().right());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    // Expected results are value * textHeight / 13, rounded to nearest: 40 * 16 / 13 is 49.23, so
    // 49. As 13 is odd, a remainder is never exactly half; 6 and 7 are the closest on either side.
    void scaleToText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("scaled");
        QTest::newRow("design height") << 448 << 13 << 448;
        QTest::newRow("twice") << 448 << 26 << 896;
        QTest::newRow("exact") << 273 << 11 << 231;
        QTest::newRow("down") << 40 << 16 << 49;                 // 49.23
        QTest::newRow("up") << 183 << 12 << 169;                 // 168.92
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
        // Starts at 1 because Edit1 already has the focus; its second entry at the end checks the
        // wrap from convertbtn.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        // The focus is now on the last entry, so going back starts at index 3, convertbtn, and
        // ends at index 0.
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
        // Text is needed here to show that arriving by arrow key selects the box's content.
        form_->Edit2->setText(QStringLiteral("out.pcb"));
        QTest::keyClick(form_->openbtn, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form_->Edit2);
        QCOMPARE(form_->Edit2->selectedText(), QStringLiteral("out.pcb"));

        // Enter and Escape in a box press no button: nothing opens.
        QTest::keyClick(form_->Edit2, Qt::Key_Return);
        QTest::keyClick(form_->Edit2, Qt::Key_Escape);
        // Runs the event loop for a moment, so a dialog opened by a queued event can appear before
        // the check.
        QTest::qWait(50);
        VERIFY_ALL_ANSWERED();

        // Space and Enter press a focused button.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            // The empty path makes the fixture cancel the dialog with Escape.
            AnswerFileDialog(QString());
            form_->openbtn->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(form_->openbtn, key);
            // Polls, since the dialog may be answered only after keyClick returns.
            QTRY_COMPARE(answerer_->Pending(), 0);
            // titles_ grows across both passes, so exactly one dialog per key gives 1, then 2.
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
        // Clears any selection beforehand, so the check after the click sees only what the click
        // did.
        form_->Edit1->deselect();
        // Edit2 holds the focus at this point, so it is the click that brings it to Edit1.
        QTest::mouseClick(form_->Edit1, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        QCOMPARE(form_->Edit1->selectedText(), QString());
    }

    // The expected title is the file name up to its first dot, with the first character kept and
    // the rest in lower case: BOARDCONV.EXE becomes BOARDCONV, then Boardconv.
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
        // The folder must be removed before the dot is sought, or a.b would cut the path short.
        QTest::newRow("dot in folder") << "/opt/a.b/TOOL"
                                       << "Tool";
        QTest::newRow("one character") << "/bin/X.exe"
                                       << "X";
        QTest::newRow("non-ASCII")
            << QString::fromUtf8("/opt/ÄRGER.bin") << QString::fromUtf8("Ärger");
        // The name starts with its first dot, so an empty title is expected.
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
        // Exactly one size is expected, so adding another image to the icon means changing this
        // list.
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(32, 32)}));
    }
};

int main(int argc, char** argv) {
    // Stands in place of Qt's ready-made test main because arithmetic, decimal mark and dialog
    // attribute must be set before the application object exists. The result is qExec's, nonzero
    // when a test fails.
    return RunWindowTest<WindowStartTest>(argc, argv);
}

#include "window_start_test.moc"
