#pragma once

#include <string_view>

#include "app/common/version.h"

namespace padloom {

// The window program's one argument: "--help" (or "-h") and "--version" are
// answered as padloom-convert answers them, with no window; anything else is
// the source to start with.
enum class WindowArgument { Source, Help, Version };

inline WindowArgument KindOfWindowArgument(std::string_view argument) {
    if (argument == "--help" || argument == "-h") {
        return WindowArgument::Help;
    }
    return argument == "--version" ? WindowArgument::Version : WindowArgument::Source;
}

inline constexpr const char* WindowUsageText =
    "Usage: padloom [FILE]\n"
    "\n"
    "Opens the window that converts a board listing into a PCB ASCII file,\n"
    "with FILE as the source when given. padloom-convert does the same from\n"
    "the command line.\n"
    "\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n";

inline constexpr const char* WindowVersionText = "padloom " PADLOOM_VERSION "\n";

// The text shown for a Help or Version argument.
inline const char* WindowAnswer(WindowArgument kind) {
    return kind == WindowArgument::Help ? WindowUsageText : WindowVersionText;
}

}  // namespace padloom
