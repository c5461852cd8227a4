#pragma once

#include <exception>
#include <string>

namespace padloom {

// The common base of every failure: carries the message text (8-bit bytes).
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A file operation failed. Code is the condition's number: 2 file not found,
// 3 missing folder, 4 too many open files, 5 access denied, 6 invalid handle,
// 32 sharing conflict, 103 not open for writing, 104 not open for reading,
// 105 unusable standard output, 112 disk full, 123 invalid name, or the
// system's own errno for anything else.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

// The message an EInOutError carries for a code:
//   2 "File not found", 3 "Invalid filename", 4 "Too many open files",
//   5 "File access denied", 100 "Read beyond end of file", 101 "Disk full",
//   106 "Invalid numeric input", anything else "I/O error <code>".
std::string InOutMessage(int code);

// A text is not a valid number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

// "Floating point overflow": a value too large for a double was stored as one.
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// "Invalid floating point operation": a rounding outside the 64-bit whole range.
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// The text the user is shown for a failure: its message, with "." appended
// when the message is not empty and its last byte is above '.' (46).
//   "File not found" -> "File not found."   "Done." -> "Done."
//   "What?" -> "What?."   "(x)" -> "(x)"   "" -> ""
std::string FailureText(const std::string& message);

}  // namespace padloom
