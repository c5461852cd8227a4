#pragma once

#include <QFileDialog>
#include <QObject>
#include <QString>

// One of the system's file dialogs, as the window uses it: the toolkit's own
// title, no filter, no default suffix, one file that need not exist, no
// question before an existing file is replaced. It remembers the full path
// the user last confirmed; a cancel leaves that path as it was.
class TFileDialog : public QObject {
public:
    // Shows the dialog modal over the owner, starting from FileName(); true
    // when the user confirmed a file, which then becomes FileName().
    bool Execute();
    const QString& FileName() const { return fileName_; }
    // As if the user had confirmed path in the dialog.
    void SetFileName(const QString& path) { fileName_ = path; }

protected:
    TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode);

private:
    QWidget* owner_;
    QFileDialog::AcceptMode mode_;
    QString fileName_;
};

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptOpen) {}
};

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptSave) {}
};
