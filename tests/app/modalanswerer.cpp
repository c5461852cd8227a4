#include "modalanswerer.h"

#include <QApplication>
#include <QDialog>

namespace {

QString Describe(const QWidget* modal) {
    return QString::fromLatin1(modal->metaObject()->className()) + QLatin1String(" '") +
           modal->windowTitle() + QLatin1Char('\'');
}

void ForceClose(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->done(QDialog::Rejected);
    } else {
        modal->close();
    }
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer_.start(10);
}

ModalAnswerer::~ModalAnswerer() {
    timer_.stop();
}

void ModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    if (modal == answered_) {
        // About a second after its answer the window should long be gone.
        if (++waitedOnAnswered_ > 100) {
            troubles_ << QLatin1String("left open: ") + Describe(modal);
            ForceClose(modal);
        }
        return;
    }
    answered_ = modal;
    waitedOnAnswered_ = 0;
    if (answers_.empty()) {
        troubles_ << QLatin1String("unexpected: ") + Describe(modal);
        ForceClose(modal);
        return;
    }
    // Answered from the event loop, not from inside this timer, so that a
    // window the answer opens in turn is polled and answered as well.
    QTimer::singleShot(0, this, [answer = std::move(answers_.front()), target = answered_] {
        if (target != nullptr) {
            answer(target);
        }
    });
    answers_.pop_front();
}
