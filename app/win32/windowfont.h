#pragma once

#include <windows.h>

#include "app/common/layoutscale.h"

// The window's font: "MS Sans Serif", 11 pixels high at 96 pixels per inch
// (8 points), scaled by the screen's density otherwise, default character set.
HFONT CreateWindowFont();

// The text height of a font on the screen (the height of its character cell),
// which is 13 for the window's font at 96 pixels per inch.
int TextHeightOf(HFONT font);

// The width and height of a text drawn in a font on the screen.
SIZE TextExtentOf(HFONT font, const char* text);
