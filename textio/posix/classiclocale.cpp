#include "textio/classiclocale.h"

#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace padloom {

namespace {

// The "C" locale as an object of its own, so the process locale is neither
// read nor changed.
locale_t ClassicLocale() {
    static const locale_t classic = [] {
        locale_t made = newlocale(LC_ALL_MASK, "C", locale_t{});
        if (made == locale_t{}) {
            throw std::bad_alloc();
        }
        return made;
    }();
    return classic;
}

}  // namespace

long double ClassicTextToReal(const char* text) {
    return strtold_l(text, nullptr, ClassicLocale());
}

void ClassicRealToText(long double value, char* text, std::size_t size) {
    const locale_t previous = uselocale(ClassicLocale());
    std::snprintf(text, size, "%.17Le", value);
    uselocale(previous);
}

}  // namespace padloom
