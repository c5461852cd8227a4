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

// The codes an EInOutError carries: the Windows system error codes, which the
// POSIX file layer maps errno onto, and the file objects' own 103 to 105.
namespace InOutCode {
enum : int {
    FileNotFound = 2,           // ERROR_FILE_NOT_FOUND
    PathNotFound = 3,           // ERROR_PATH_NOT_FOUND, "Invalid filename"
    TooManyOpenFiles = 4,       // ERROR_TOO_MANY_OPEN_FILES
    AccessDenied = 5,           // ERROR_ACCESS_DENIED
    InvalidHandle = 6,          // ERROR_INVALID_HANDLE
    SharingViolation = 32,      // ERROR_SHARING_VIOLATION
    ReadBeyondEnd = 100,        // has a message, never raised
    OwnDiskFull = 101,          // has a message, never raised: a full disk is 112
    NotOpen = 103,              // writing to or closing an object that is not open
    NotOpenForReading = 104,    // reading from an object that is not open
    NoUsableOutput = 105,       // standard output missing or of no usable kind
    InvalidNumericInput = 106,  // has a message, never raised
    BrokenPipe = 109,           // ERROR_BROKEN_PIPE: a read there is the end of the input
    DiskFull = 112,             // ERROR_DISK_FULL
    InvalidName = 123,          // ERROR_INVALID_NAME
};
}  // namespace InOutCode

// A file operation failed. Code is one of InOutCode or another Windows system
// error code for anything else.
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
