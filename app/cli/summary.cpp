/*
 * Builds the summary line from the report's counters, piece by piece in a fixed order. Count joins
 * each number with its noun, and the line numbers of passed-over lines come last, as far as the
 * report keeps them.
 */
#include "app/cli/summary.h"

#include <cstdint>

namespace padloom::cli {
namespace {

// Only 1 takes the singular: "0 arcs", "1 arc", "2 arcs".
std::string Count(std::uint64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + ' ' + (count == 1 ? singular : plural);
}

}  // namespace

std::string SummaryLine(const std::string& source, const ConversionReport& report) {
    std::string line = source + ": " + Count(report.Lines, "line", "lines") + " read; ";
    line += Count(report.Rectangles, "rectangle", "rectangles") + ", ";
    // Line primitives are "tracks", so that no count of them reads like one of
    // the listing's lines beside it.
    line += Count(report.LineRecords, "track", "tracks") + ", ";
    line += Count(report.Arcs, "arc", "arcs") + ", ";
    line += Count(report.Texts, "text", "texts") + ", ";
    line += Count(report.Pads, "pad", "pads") + ", ";
    line += Count(report.Packages, "package", "packages") + " in ";
    line += Count(report.Components, "component", "components");
    // The kinds above appear even with a count of 0, this part does not.
    if (report.OffMap != 0) {
        line += "; " + Count(report.OffMap, "primitive", "primitives") + " on unmapped layers";
    }
    line += "; " + Count(report.PassedOver, "line", "lines") + " passed over";
    // The counter can run past the stored numbers. With 45 lines passed over and 20 kept, 20 are
    // listed and "and 25 more" follows; reading further would leave the array.
    const std::uint64_t listed = report.PassedOver < ConversionReport::PassedOverKept
                                     ? report.PassedOver
                                     : ConversionReport::PassedOverKept;
    for (std::uint64_t i = 0; i < listed; ++i) {
        line += (i == 0 ? ": " : ", ") + std::to_string(report.PassedOverLines[i]);
    }
    if (report.PassedOver > listed) {
        line += " and " + std::to_string(report.PassedOver - listed) + " more";
    }
    return line;
}

}  // namespace padloom::cli
