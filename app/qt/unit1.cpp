#include "app/qt/unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeData>
#include <QPalette>
#include <QUrl>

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
    placeLabel(Label1, 40, 16);
    place(Edit1, 40, 40, 273, 21);
    place(openbtn, 352, 40, 73, 25);
    placeLabel(Label2, 40, 88);
    place(Edit2, 40, 112, 273, 21);
    place(convertbtn, 352, 112, 73, 25);
    setFixedSize(scaled(448), scaled(183));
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
    OpenDlg->Execute();
    if (!OpenDlg->FileName().isEmpty()) {
        Edit1->setText(OpenDlg->FileName());
    }
}

void TForm1::convertbtnClick() {
    // A cancel must not convert: it would overwrite the last confirmed
    // destination or fail on an empty path.
    if (!SaveDlg->Execute()) {
        return;
    }
    Edit2->setText(SaveDlg->FileName());
    Convert(PathBytes(Edit1->text()), PathBytes(Edit2->text()));
}

void TForm1::Convert(const std::string& sourcePath, const std::string& destinationPath) {
    padloom::Convert(sourcePath, destinationPath, InformUser);
}
