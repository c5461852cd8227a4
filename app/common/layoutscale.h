#pragma once

// The window's layout is drawn for a font whose text height is 13 pixels;
// both window programs scale it by the text height they actually get.
inline constexpr int DesignTextHeight = 13;

// A position or size of the layout for a font of the given text height:
// value * textHeight / 13, rounded half away from zero.
//   (448, 13) -> 448   (448, 26) -> 896   (40, 16) -> 49   (183, 12) -> 169
constexpr int ScaleToText(int value, int textHeight) {
    const long long product = static_cast<long long>(value) * textHeight;
    const long long half = DesignTextHeight / 2;
    return static_cast<int>(product >= 0 ? (product + half) / DesignTextHeight
                                         : -((-product + half) / DesignTextHeight));
}
