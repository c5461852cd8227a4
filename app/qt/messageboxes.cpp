#include "app/qt/messageboxes.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/qt/applicationtitle.h"
#include "textio/failures.h"

namespace {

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
        label->setMaximumWidth(screen->geometry().width() / 2);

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
