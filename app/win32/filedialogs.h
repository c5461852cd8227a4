#pragma once

#include <windows.h>

#include <string>

// One of the system's common file dialogs, as the window uses it: the
// system's title, no filter, no default extension, no initial folder, one
// file that need not exist, no question before an existing file is replaced,
// a path of at most 259 characters. It remembers the full path the user last
// confirmed; a cancel, or a dialog the system cannot show, leaves it as it was.
class TFileDialog {
public:
    virtual ~TFileDialog() = default;

    // Shows the dialog modal over the owner, starting from FileName(), placed
    // across the owner's monitor with a third of the free height above; true
    // when the user confirmed a file, which then becomes FileName().
    bool Execute();
    const std::string& FileName() const { return fileName_; }
    // As if the user had confirmed path in the dialog.
    void SetFileName(const std::string& path) { fileName_ = path; }

protected:
    explicit TFileDialog(HWND owner) : owner_(owner) {}
    virtual BOOL Show(OPENFILENAMEA& settings) = 0;

private:
    HWND owner_;
    std::string fileName_;
};

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(HWND owner) : TFileDialog(owner) {}

protected:
    BOOL Show(OPENFILENAMEA& settings) override { return GetOpenFileNameA(&settings); }
};

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(HWND owner) : TFileDialog(owner) {}

protected:
    BOOL Show(OPENFILENAMEA& settings) override { return GetSaveFileNameA(&settings); }
};
