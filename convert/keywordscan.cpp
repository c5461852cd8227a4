/*
 * Ties the keyword scans to one table: each function hands its line on unchanged, with
 * ListingKeywords as template argument, so the table is fixed when compiled.
 */
#include "convert/keywordscan.h"

#include "convert/keywordkernel.h"

namespace padloom {

// A table that fails the kernel's check stops the build.
static_assert(keywordkernel::CheckTable<ListingKeywords>());

unsigned KeywordsIn(std::string_view line) {
    return keywordkernel::KeywordsIn<ListingKeywords>(line);
}

unsigned KeywordsInPlain(std::string_view line) {
    return keywordkernel::KeywordsInPlain<ListingKeywords>(line);
}

unsigned DispatchKeywordsIn(std::string_view line) {
    return keywordkernel::DispatchKeywordsIn<ListingKeywords>(line);
}

unsigned DispatchKeywordsInPlain(std::string_view line) {
    return keywordkernel::DispatchKeywordsInPlain<ListingKeywords>(line);
}

}  // namespace padloom
