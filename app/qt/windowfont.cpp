/*
 * Builds the window font, loading its family once and sizing it by the screen's vertical density.
 */
#include "app/qt/windowfont.h"

#include <QFontDatabase>
#include <QScreen>
#include <cmath>

namespace {

constexpr char FontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int DesignFontPixels = 11;
constexpr double DesignDensity = 96.0;

QString LoadFontFamily() {
    // Runs on the first call only; a failed load is kept as an empty name and not retried.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(FontFile));
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

}  // namespace

QFont WindowFont(const QScreen* screen) {
    const QString family = LoadFontFamily();
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    const double density = screen != nullptr ? screen->logicalDotsPerInchY() : DesignDensity;
    // A density of 144 gives 11 * 144 / 96 = 16.5, rounded to 17.
    font.setPixelSize(static_cast<int>(std::lround(DesignFontPixels * density / DesignDensity)));
    return font;
}
