#pragma once

#include <QFont>

#include "app/common/layoutscale.h"

class QScreen;

// The window's font: DejaVu Sans, loaded from its file so that every machine
// draws the same, 11 pixels high at 96 pixels per inch and scaled by the
// screen's density otherwise. Falls back to the toolkit's font, at the same
// size, when the file is missing.
QFont WindowFont(const QScreen* screen);
