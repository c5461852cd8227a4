#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What padloom-convert needs to know of the system it runs on, one file per
// platform (platform_posix.cpp, platform_windows.cpp).
namespace padloom::cli {

// Whether standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// Whether path names an existing folder.
bool IsFolder(const std::string& path);

// The size of the regular file at path, or 0 when it is none or unknown.
std::uint64_t RegularFileSize(const std::string& path);

// The characters that end a folder in a path, and the one written between a
// folder and a file name.
std::string_view PathSeparators();
char PreferredSeparator();

// Where a user sets the regional settings that the decimal mark comes from,
// as the help names it.
std::string_view RegionalSettingsPlace();

// The help's sample of a file failure (an output folder that does not
// exist), with this system's reason, and its examples, as this system's
// shell takes them.
std::string_view HelpFileFailureSample();
std::string_view HelpExamples();

// Whether two file names name the same file in one folder.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace padloom::cli
