#pragma once

#include <QFont>

class QScreen;

// The layout of the window is drawn for a font whose text height is 13 pixels.
inline constexpr int DesignTextHeight = 13;

// The window's font: DejaVu Sans, loaded from its file so that every machine
// draws the same, 11 pixels high at 96 pixels per inch and scaled by the
// screen's density otherwise. Falls back to the toolkit's font, at the same
// size, when the file is missing.
QFont WindowFont(const QScreen* screen);

// A position or size of the layout for a font of the given text height:
// value * textHeight / 13, rounded half away from zero.
//   (448, 13) -> 448   (448, 26) -> 896   (40, 16) -> 49   (183, 12) -> 169
int ScaleToText(int value, int textHeight);
