#pragma once
// Whether a path names the file standard output writes, so that two writers
// are never given one file. One file per platform (outputidentity_posix.cpp,
// outputidentity_windows.cpp).
#include <string>

namespace padloom {

// Compared as SameFile does. A character device (a terminal, /dev/null) never
// is: two writers there lose nothing. False when path is missing.
bool SameFileAsStandardOutput(const std::string& path);

}  // namespace padloom
