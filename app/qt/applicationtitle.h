#pragma once

#include <QString>

// The title of a program file: its name without the folder, cut before the
// first ".", every character after the first in lower case, the first kept.
//   "C:/Tools/BOARDCONV.EXE" -> "Boardconv"   "my.tool.exe" -> "my"
//   "/usr/bin/padloom" -> "padloom"   ".hidden" -> ""
QString ApplicationTitleFrom(const QString& programPath);

// The title of the running program, the caption of both boxes; empty before
// there is an application object.
QString ApplicationTitle();
