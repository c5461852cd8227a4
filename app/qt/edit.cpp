/*
 * Lets QLineEdit take the focus event first, then selects all the text unless the reason is
 * excluded.
 */
#include "app/qt/edit.h"

#include <QFocusEvent>

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::MouseFocusReason:
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break;
        default:
            selectAll();
            break;
    }
}
