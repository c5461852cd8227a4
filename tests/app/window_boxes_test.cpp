// The boxes that tell the user how things ended, and failures that reach them.

#include "windowfixture.h"

// Each test queues its answers first and only then causes the box, because a modal box holds up
// the call that shows it. What the answers noted in seen_ is compared after that call returns.
class WindowBoxesTest : public WindowFixture {
    Q_OBJECT

private slots:
    // Qt Test finds init and cleanup by name and runs them around every test and every data row,
    // so each row can expect exactly one box in seen_.
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    // Called directly, outside any event, the handlers still show their own
    // failure: none goes on into the toolkit's signal dispatch.
    void handlersShowTheirOwnFailures() {
        // Nothing creates this file, so the conversion fails on its source after the save dialog
        // has been confirmed.
        const QString missing = TempPath(QStringLiteral("missing.txt"));
        form_->Edit1->setText(missing);
        AnswerFileDialog(TempPath(QStringLiteral("out.pcb")));
        AnswerBox();
        try {
            // A direct call has no event delivery around it to catch a failure, so one that left
            // the handler would land in the catch below.
            form_->convertbtnClick();
        } catch (const std::exception& failure) {
            QFAIL(qPrintable(QStringLiteral("escaped convertbtnClick: ") + failure.what()));
        }
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("error"));
        QCOMPARE(seen_[0].text, QStringLiteral("File not found."));
        QVERIFY(!QFile::exists(TempPath(QStringLiteral("out.pcb"))));
    }

    // The rows fix the rule for the closing full stop: it is added after a letter, a question mark
    // or an angle bracket, and left out after a full stop, a closing parenthesis or an empty
    // message. So "What?" becomes "What?.".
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
        // A class local to a function cannot have Q_OBJECT, but overriding the virtual event
        // function needs none.
        class Failing : public QObject {
        public:
            explicit Failing(std::string message) : message_(std::move(message)) {}
            bool event(QEvent*) override { throw padloom::Exception(message_); }

        private:
            std::string message_;
        } failing(message.toStdString());
        AnswerBox();
        QEvent event(QEvent::User);
        // sendEvent delivers at once, passing through the application object, and does not take
        // the event over, so one on the stack will do. It must return true: the failure counts as
        // handled.
        QVERIFY(QCoreApplication::sendEvent(&failing, &event));
        VERIFY_ALL_ANSWERED();
        QCOMPARE(seen_.size(), 1);
        QCOMPARE(seen_[0].kind, QStringLiteral("error"));
        QCOMPARE(seen_[0].caption, ApplicationTitle());
        QCOMPARE(seen_[0].text, shown);
    }

    void informationBoxWrapsAtHalfTheScreen() {
        // 400 repeats make 1999 characters after trimming, far more than half a screen can hold on
        // one line.
        const QString text = QStringLiteral("word ").repeated(400).trimmed();
        int labelWidth = 0;
        int labelHeight = 0;
        // The sizes are read while the box is open; the captured locals outlive the answer, as it
        // runs inside InformUser.
        answerer_->Expect([&](QWidget* modal) {
            const auto* label = modal->findChild<QLabel*>();
            labelWidth = label->width();
            labelHeight = label->height();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        InformUser(text.toStdString());
        VERIFY_ALL_ANSWERED();
        const int half = form_->screen()->geometry().width() / 2;
        // Wrapping at words leaves the label a little short of the limit. On a screen 1920 wide,
        // half is 960, and widths from 901 to 960 pass.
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
        // Here the caption, not the text, decides how wide the box must be.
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
        // Under two line spacings means the text was not wrapped.
        QVERIFY2(label.height() < 2 * metrics.lineSpacing(), qPrintable(sizes));
        QVERIFY2(label.width() >= textWidth, qPrintable(sizes));
        QVERIFY2(box.width() >= textWidth + margins.left() + margins.right(), qPrintable(sizes));
        // The caption in the title font, with room for a close button or two.
        const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
        QCOMPARE(caption, ApplicationTitle());
        QVERIFY2(box.width() >= title.horizontalAdvance(caption) + 3 * title.height(),
                 qPrintable(sizes));
        // No wider than it needs to be for both.
        QVERIFY2(box.width() <= std::max(textWidth, title.horizontalAdvance(caption)) + 200,
                 qPrintable(sizes));
    }
};

int main(int argc, char** argv) {
    return RunWindowTest<WindowBoxesTest>(argc, argv);
}

#include "window_boxes_test.moc"
