#pragma once

#include <QLineEdit>

// A one-line text box that selects its whole text when the focus enters it
// other than by a mouse click (Tab, Shift+Tab, an arrow key on a button).
// Coming back to the window leaves the selection as it was. It takes no drop
// itself: a drag over it goes to the window.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(false); }

protected:
    void focusInEvent(QFocusEvent* event) override;
};
