#pragma once

#include <string>

// The one path a program that opens one file takes from its command line
// after the program name, as the shell and "Open with" pass it: in double
// quotes up to the closing quote, otherwise the whole rest without the blanks
// around it, so that an unquoted path with blanks works as well. Empty when
// nothing is given.
//   "\"C:\\My boards\\a.txt\""  -> C:\My boards\a.txt
//   "  C:\\My boards\\a.txt "   -> C:\My boards\a.txt
//   "\"a.txt\" ignored"         -> a.txt
std::string PathFromCommandLine(const char* arguments);
