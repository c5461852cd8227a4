#include "app/qt/unit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <exception>

#include "app/common/layoutscale.h"
#include "app/common/version.h"
#include "app/qt/messageboxes.h"
#include "app/qt/windowfont.h"
#include "convert/convert.h"

TForm1* Form1 = nullptr;

namespace {

// Paths go to the core as the file system's own bytes.
std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The one local file a drag carries; empty for anything else.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return {};
    }
    const QString path = data->urls().front().toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Enter presses a focused button as Space does; outside a QDialog this
    // makes no button the default one.
    button->setAutoDefault(true);
    return button;
}

// The busy cursor over the program while a conversion runs, until End() or
// the end of the scope, whichever comes first.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { End(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void End() {
        if (busy_) {
            QApplication::restoreOverrideCursor();
            busy_ = false;
        }
    }

private:
    bool busy_ = true;
};

// Runs a command of the window and shows its failure in the error box. The
// handlers are called from the toolkit's signal dispatch, which no failure
// may unwind through.
template <typename Command>
void ShowingFailure(Command command) {
    try {
        command();
    } catch (const std::exception& failure) {
        ShowFailure(failure);
    }
}

}  // namespace

// Created in the declared order, which is also the tab order of the four
// controls that take the focus.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      OpenDlg(new TOpenDialog(this)),
      Edit1(new TEdit(this)),
      Edit2(new TEdit(this)),
      openbtn(MakeButton(QStringLiteral("Open"), this)),
      convertbtn(MakeButton(QStringLiteral("Convert"), this)),
      SaveDlg(new TSaveDialog(this)),
      // The trailing blank of Label1's text is part of it, as users know it.
      Label1(new QLabel(QStringLiteral("Eagle Pcb Txt File "), this)),
      Label2(new QLabel(QStringLiteral("Protel pcb file to be saved"), this)) {
    setWindowTitle(QStringLiteral(PADLOOM_CAPTION));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    LayOut();
    Edit1->setFocus();
    setAcceptDrops(true);

    connect(openbtn, &QPushButton::clicked, this, &TForm1::openbtnClick);
    connect(convertbtn, &QPushButton::clicked, this, &TForm1::convertbtnClick);
}

void TForm1::LayOut() {
    setFont(WindowFont(screen()));
    const int textHeight = QFontMetrics(font()).height();
    auto scaled = [textHeight](int value) { return ScaleToText(value, textHeight); };
    auto place = [&](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(scaled(left), scaled(top), scaled(width), scaled(height));
    };
    // The labels take the width of their text and the font's text height.
    auto placeLabel = [&](QLabel* label, int left, int top) {
        const QFontMetrics metrics(label->font());
        label->setGeometry(scaled(left), scaled(top), metrics.horizontalAdvance(label->text()),
                           metrics.height());
    };
    QWidget* const controls[] = {Label1, Edit1, openbtn, Label2, Edit2, convertbtn};
    for (const LayoutPlace& at : WindowLayout) {
        QWidget* const control = controls[static_cast<int>(at.control)];
        if (at.IsLabel()) {
            placeLabel(static_cast<QLabel*>(control), at.left, at.top);
        } else {
            place(control, at.left, at.top, at.width, at.height);
        }
    }
    setFixedSize(scaled(LayoutWidth), scaled(LayoutHeight));
    // The outer corner is a place on the screen, not part of the layout.
    move(200, 108);
}

void TForm1::StartWith(const QString& path) {
    OpenDlg->SetFileName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    Edit1->setText(OpenDlg->FileName());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (!path.isEmpty()) {
        StartWith(path);
        event->acceptProposedAction();
    }
}

void TForm1::openbtnClick() {
    ShowingFailure([this] {
        OpenDlg->Execute();
        if (!OpenDlg->FileName().isEmpty()) {
            Edit1->setText(OpenDlg->FileName());
        }
    });
}

void TForm1::convertbtnClick() {
    ShowingFailure([this] {
        // A cancel must not convert: it would overwrite the last confirmed
        // destination or fail on an empty path.
        if (!SaveDlg->Execute()) {
            return;
        }
        Edit2->setText(SaveDlg->FileName());
        Convert(PathBytes(Edit1->text()), PathBytes(Edit2->text()));
    });
}

void TForm1::Convert(const std::string& sourcePath, const std::string& destinationPath) {
    // The box at the end, like the error box of a failure, shows the usual cursor.
    BusyCursor busy;
    padloom::Convert(sourcePath, destinationPath, [&busy](const std::string& text) {
        busy.End();
        InformUser(text);
    });
}
