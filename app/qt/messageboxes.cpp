#include "app/qt/messageboxes.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt/applicationtitle.h"
#include "textio/failures.h"

namespace {

// The width a window needs for its caption: the text in the title font, and
// room for an icon and three buttons at the title bar's height.
int CaptionWidth(const QString& caption) {
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int button =
        std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), metrics.height());
    return metrics.horizontalAdvance(caption) + 4 * button;
}

// The message form behind InformUser. Escape and Close go through reject(),
// which presses the one button, so every way out is the same press of OK.
class MessageForm : public QDialog {
public:
    MessageForm(QWidget* owner, const QString& text) : QDialog(owner) {
        setWindowTitle(ApplicationTitle());
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setModal(true);

        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        const QScreen* screen =
            owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        // A wrapping label guesses a narrow width of its own; the text gets
        // the width of its longest line, and wraps only at half the screen.
        const int half = screen->geometry().width() / 2;
        const QFontMetrics metrics(label->font());
        int longest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            longest = std::max(longest, metrics.horizontalAdvance(line));
        }
        // One pixel more, so that rounding in the label never breaks the line.
        label->setFixedWidth(std::min(longest + 1, half));

        okButton_ = new QPushButton(QStringLiteral("OK"), this);
        okButton_->setDefault(true);
        connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

        auto* buttonRow = new QHBoxLayout;
        buttonRow->addStretch();
        buttonRow->addWidget(okButton_);
        buttonRow->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addLayout(buttonRow);
        // Wide enough that the title bar shows the whole caption beside its
        // buttons: a spacer without height, which adds no spacing either.
        const QMargins margins = layout->contentsMargins();
        layout->addSpacerItem(
            new QSpacerItem(CaptionWidth(windowTitle()) - margins.left() - margins.right(), 0,
                            QSizePolicy::Fixed, QSizePolicy::Fixed));
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    void reject() override { okButton_->click(); }

protected:
    // Centred on the screen, not over the window that owns it.
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }

private:
    QPushButton* okButton_;
};

}  // namespace

void InformUser(const std::string& text) {
    MessageForm box(QApplication::activeWindow(), QString::fromLocal8Bit(text));
    box.exec();
}

void ShowFailure(const std::exception& failure) {
    const auto* exception = dynamic_cast<const padloom::Exception*>(&failure);
    const std::string message = exception != nullptr ? exception->Message() : failure.what();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                    QString::fromLocal8Bit(padloom::FailureText(message)), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
