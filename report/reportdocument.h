#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversionreport.h"

namespace padloom {

// The report's own version. It is raised by any change a reader could trip
// over: a field taken away, renamed or given another meaning or type, or a
// new value of an enumerated field. A new field alone leaves it.
inline constexpr int ReportSchemaVersion = 1;

// How a SOURCE's conversion ended.
enum class ReportOutcome { Converted, NotAListing, Failed, NotStarted };

// What the report tells of the core's account, and no more: through a long
// batch every entry is kept until the end, the lines' texts are not.
struct ReportCounts {
    std::uint64_t Lines = 0;
    std::uint64_t Rectangles = 0;
    std::uint64_t LineRecords = 0;
    std::uint64_t Arcs = 0;
    std::uint64_t Texts = 0;
    std::uint64_t Pads = 0;
    std::uint64_t Packages = 0;
    std::uint64_t Components = 0;
    std::uint64_t OffMap = 0;
    std::uint64_t PassedOver = 0;
    std::array<std::uint64_t, ConversionReport::PassedOverKept> PassedOverLines{};
    ConversionFile FailedFile = ConversionFile::None;
    std::uint64_t FailedLine = 0;
    std::uint64_t BytesWritten = 0;
};

ReportCounts CountsOf(const ConversionReport& report);

// One SOURCE of the call, as told to the user.
struct ReportEntry {
    std::string source;
    // Empty when wrong usage left none planned.
    std::string destination;
    ReportOutcome outcome = ReportOutcome::NotStarted;
    // The exit status this conversion alone would give: 0, 1, 2, or 64.
    int status = 0;
    // The line told about it, as printed without its line end (the one -q
    // leaves out included), and the hint line that may follow a failure.
    std::string message;
    std::string hint;
    // What the core told: counts, the failure's file and line, the bytes
    // written. Absent for a conversion that never started.
    std::optional<ReportCounts> conversion;
};

// The whole call as one JSON document (see docs/report.schema.json):
//   {"program": "padloom-convert", "version": "1.0.0", "schemaVersion": 1,
//    "status": 1, "entries": [{"source": "good.txt", ...}, ...]}
// ending with a line end. Paths and texts are bytes: valid UTF-8 is carried
// as it is, and each byte that is not becomes U+FFFD, the exact bytes then
// following in a sibling "...Bytes" field as hexadecimal.
std::string ReportDocument(std::string_view program, std::string_view version, int status,
                           const std::vector<ReportEntry>& entries);

// One entry's object, as the document holds it.
std::string ReportEntryJson(const ReportEntry& entry);

// The JSON string (quotes included) of bytes as the document carries them;
// lossless is false when a byte that is not UTF-8 was replaced.
std::string JsonText(std::string_view bytes, bool& lossless);

}  // namespace padloom
