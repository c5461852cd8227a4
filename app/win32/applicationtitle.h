#pragma once

#include <string>

// The title of a program file: its name without the folder (after the last
// "\", "/" or drive ":"), cut before the first ".", every character after the
// first in lower case by the system's rules, the first kept.
//   "C:\Tools\BOARDCONV.EXE" -> "Boardconv"   "my.tool.exe" -> "my"
//   "D:PADLOOM.EXE" -> "Padloom"   "\\server\share\.hidden" -> ""
std::string ApplicationTitleFrom(const std::string& programPath);

// The title of the running program, from its file's name: the caption of the
// information box, of the error box and of the task-bar entry.
const std::string& ApplicationTitle();
