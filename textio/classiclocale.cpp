/*
 * Creates the "C" locale on first use and shares it from then on; after a failed creation the next
 * call tries again.
 */
#include "textio/classiclocale.h"

#include <new>

namespace padloom {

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

}  // namespace padloom
