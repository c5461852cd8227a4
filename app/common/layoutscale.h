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

// The window's controls, in the order the layout places them.
enum class LayoutControl { Label1, Edit1, OpenButton, Label2, Edit2, ConvertButton };

// A control's place in the layout, before scaling. A label has no width and
// height of its own: it takes those of its text.
struct LayoutPlace {
    LayoutControl control;
    int left;
    int top;
    int width;
    int height;
    constexpr bool IsLabel() const { return width == 0; }
};

// clang-format off
inline constexpr LayoutPlace WindowLayout[] = {
    {LayoutControl::Label1,        40,  16,  0,   0},
    {LayoutControl::Edit1,         40,  40,  273, 21},
    {LayoutControl::OpenButton,    352, 40,  73,  25},
    {LayoutControl::Label2,        40,  88,  0,   0},
    {LayoutControl::Edit2,         40,  112, 273, 21},
    {LayoutControl::ConvertButton, 352, 112, 73,  25},
};
// clang-format on

// The size of the window's inside, before scaling.
inline constexpr int LayoutWidth = 448;
inline constexpr int LayoutHeight = 183;
