#pragma once

// What a command-line program prints through the C runtime passes its bytes
// unchanged, as the file objects write them: on Windows no LF on a standard
// stream becomes CR LF. Called first in main, before anything is printed.
// One file per platform (standardstreams_posix.cpp, standardstreams_windows.cpp).
void PassStandardStreamsUnchanged();
