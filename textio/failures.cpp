/*
 * Maps failure codes to fixed message texts and finishes a message for display.
 */
#include "textio/failures.h"

namespace padloom {

std::string InOutMessage(int code) {
    switch (code) {
        case InOutCode::FileNotFound:
            return "File not found";
        case InOutCode::PathNotFound:
            return "Invalid filename";
        case InOutCode::TooManyOpenFiles:
            return "Too many open files";
        case InOutCode::AccessDenied:
            return "File access denied";
        case InOutCode::ReadBeyondEnd:
            return "Read beyond end of file";
        case InOutCode::OwnDiskFull:
            return "Disk full";
        case InOutCode::InvalidNumericInput:
            return "Invalid numeric input";
        default:
            // DiskFull (112) lands here too and reads "I/O error 112".
            return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code) : Exception(InOutMessage(code)), code_(code) {}

std::string FailureText(const std::string& message) {
    // Without the cast, a signed char would put bytes from 128 up below '.', and a message ending
    // in a UTF-8 letter would get no stop; '!' (33) gets none either way.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

}  // namespace padloom
