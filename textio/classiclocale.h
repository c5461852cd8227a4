#pragma once

#include <locale.h>

namespace padloom {

// The "C" locale as an object of its own, for the few library calls that read or
// write numbers: the process locale, which the window toolkit sets from the
// environment, must never decide how a number is read or written.
locale_t ClassicLocale();

}  // namespace padloom
