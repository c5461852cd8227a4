/*
 * Supplies the window's font and measures text in a font, borrowing the screen's device context
 * for each call and returning it before leaving.
 */
#include "app/win32/windowfont.h"

#include <cstring>

namespace {

constexpr int DesignFontPixels = 11;
constexpr int DesignDensity = 96;

}  // namespace

// At 144 pixels per inch, 11 * 144 / 96 = 16.5 rounds to a height of -17. The caller owns the
// font.
HFONT CreateWindowFont() {
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A negative height asks for the character height, without internal leading.
    const int height = -MulDiv(DesignFontPixels, density, DesignDensity);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

int TextHeightOf(HFONT font) {
    return TextExtentOf(font, "0").cy;
}

SIZE TextExtentOf(HFONT font, const char* text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32A(screen, text, static_cast<int>(std::strlen(text)), &extent);
    // The earlier font goes back first, so the caller's font does not stay selected in the
    // context.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return extent;
}
