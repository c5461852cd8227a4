#include "app/qt/filedialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// Where a window of the given outer size opens: centred across the monitor
// that shows the program's active window, a third of the free height above
// it and two thirds below, and never off the monitor's top or left.
QPoint DialogCorner(const QWidget* owner, QSize outer) {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* shown = active != nullptr ? active : owner;
    const QScreen* screen = shown != nullptr ? shown->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    return {area.left() + std::max(0, (area.width() - outer.width()) / 2),
            area.top() + std::max(0, (area.height() - outer.height()) / 3)};
}

// The frame the window manager draws around a window, taken from the owner's
// own, which is known once it is on screen.
QMargins FrameOf(const QWidget* owner) {
    if (owner == nullptr) {
        return {};
    }
    const QWidget* window = owner->window();
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

}  // namespace

TFileDialog::TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
    : QObject(owner), owner_(owner), mode_(mode) {}

bool TFileDialog::Execute() {
    // A fresh dialog each time: nothing but FileName carries over.
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(mode_);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    // Placed by us; left alone, the toolkit centres it over the small main
    // window and so pushes it against the top of the screen.
    dialog.adjustSize();
    const QMargins frame = FrameOf(owner_);
    dialog.move(DialogCorner(owner_, dialog.size().grownBy(frame)));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return false;
    }
    fileName_ = chosen.first();
    return true;
}
