#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace padloom {

// The command-line tools' exit status for a wrong call (EX_USAGE).
inline constexpr int ExitUsage = 64;

// Written whole and flushed at once, so that a message is not split by
// whatever else writes to the same terminal or pipe.
inline void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// "PROGRAM: COMPLAINT", the usage lines and where to find more, on standard
// error; returns the status a wrong call ends with.
inline int WrongUsage(std::string_view program, std::string_view complaint,
                      std::string_view usageLines) {
    Print(stderr, std::string(program) + ": " + std::string(complaint) + "\n");
    Print(stderr, usageLines);
    Print(stderr, "Try '" + std::string(program) + " --help' for more information.\n");
    return ExitUsage;
}

}  // namespace padloom
