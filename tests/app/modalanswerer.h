#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// Answers the modal windows the code under test opens, one after the other,
// as a user would: each answer is given the next modal window that appears
// and must close it. A modal window that nobody expects is noted and closed,
// and so is one that an answer left open, so a test never hangs.
class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalAnswerer();
    ~ModalAnswerer() override;

    void Expect(Answer answer) { answers_.push_back(std::move(answer)); }
    // Answers still waiting for their window.
    int Pending() const { return static_cast<int>(answers_.size()); }
    // What went wrong: unexpected windows, windows left open.
    const QStringList& Troubles() const { return troubles_; }

private:
    void Poll();

    QTimer timer_;
    std::deque<Answer> answers_;
    QPointer<QWidget> answered_;
    int waitedOnAnswered_ = 0;
    QStringList troubles_;
};
