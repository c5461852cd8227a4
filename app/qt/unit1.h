#pragma once

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "app/qt/edit.h"
#include "app/qt/filedialogs.h"

// The main window: a box for the source path, a box for the destination path,
// and the Open and Convert commands. Every failure of a command goes on to the
// application object, which shows it; nothing here catches.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);

    TOpenDialog* OpenDlg;
    TEdit* Edit1;
    TEdit* Edit2;
    QPushButton* openbtn;
    QPushButton* convertbtn;
    TSaveDialog* SaveDlg;
    QLabel* Label1;
    QLabel* Label2;

    // The window as it opens on a path given to the program: the source
    // chosen, as if confirmed in the open dialog, as a full path.
    void StartWith(const QString& path);
    // Open: the open dialog's file name, when there is one, goes into Edit1.
    void openbtnClick();
    // Convert: asks for the destination; a cancel ends the command, otherwise
    // Edit2 takes the confirmed path and the conversion runs to its end.
    void convertbtnClick();
    // Converts the listing at sourcePath into the file at destinationPath,
    // reporting the outcome with InformUser; a failure goes on to the caller.
    void Convert(const std::string& sourcePath, const std::string& destinationPath);

protected:
    // One local file dragged from the file manager onto the window, or onto a
    // box, is taken as a path given at the start is; a folder, several files,
    // a remote address, text and anything else are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void LayOut();
};

// The one main window, made at start-up.
extern TForm1* Form1;
