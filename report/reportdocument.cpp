/*
 * Renders the outcome of a batch of conversions as one JSON text, built by appending to strings.
 * CountsOf reduces a conversion's report to the numbers an entry keeps, and ReportDocument later
 * renders entry after entry through ReportEntryJson. Objects are assembled by Members in the order
 * of the calls, nested ones being passed in as finished JSON. Text that may hold arbitrary bytes
 * goes through JsonText, whose lossless flag decides whether a hexadecimal sibling field follows.
 * No state is kept between calls.
 */
#include "report/reportdocument.h"

#include <algorithm>
#include <cstdint>

namespace padloom {
namespace {

constexpr char Hex[] = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence at the front of bytes, or 0
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t Utf8Sequence(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Reads the first byte unchecked, so bytes must not be empty; JsonText calls this only while
    // input remains.
    const unsigned char lead = at(0);
    std::size_t length = 0;
    // The range allowed for the second byte alone; some lead bytes narrow it below, while later
    // bytes are held to 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by 80..9F would be an overlong form, and ED followed by A0..BF a surrogate.
        // E0 80 80 thus fails the low bound and gives 0.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, so that a sequence cut off at the end of the input is refused
    // before at(1) could read past it.
    if (bytes.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string HexBytes(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as FF would be negative and its shift would index
        // outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        text += Hex[byte >> 4];
        text += Hex[byte & 0xF];
    }
    return text;
}

// A JSON object written member by member.
class Members {
public:
    // An empty text_ means no member yet, so the first call opens the brace and later ones put a
    // comma. Neither name nor json is escaped or checked: json must already be a complete JSON
    // value.
    Members& Raw(std::string_view name, std::string_view json) {
        text_ += text_.empty() ? "{" : ",";
        text_ += '"';
        text_ += name;
        text_ += "\":";
        text_ += json;
        return *this;
    }
    Members& Number(std::string_view name, std::uint64_t value) {
        return Raw(name, std::to_string(value));
    }
    // A text of bytes, with its exact bytes beside it when they are not UTF-8.
    Members& Text(std::string_view name, std::string_view bytes) {
        bool lossless = true;
        Raw(name, JsonText(bytes, lossless));
        if (!lossless) {
            // For the bytes 61 FF under "message", this adds "messageBytes":"61ff" after the
            // replaced text.
            Raw(std::string(name) + "Bytes", '"' + HexBytes(bytes) + '"');
        }
        return *this;
    }
    std::string Close() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

const char* OutcomeName(ReportOutcome outcome) {
    switch (outcome) {
        case ReportOutcome::Converted:
            return "converted";
        case ReportOutcome::NotAListing:
            return "not-a-listing";
        case ReportOutcome::Failed:
            return "failed";
        case ReportOutcome::NotStarted:
            break;
    }
    return "not-started";
}

std::string CountsJson(const ReportCounts& report) {
    std::string numbers = "[";
    // PassedOver can count more lines than the fixed array has room for. The smaller of the two
    // keeps the loop inside the array and leaves out its unused slots.
    const std::uint64_t listed =
        std::min<std::uint64_t>(report.PassedOver, report.PassedOverLines.size());
    for (std::uint64_t i = 0; i < listed; ++i) {
        numbers += (i == 0 ? "" : ",") + std::to_string(report.PassedOverLines[i]);
    }
    numbers += "]";
    Members counts;
    counts.Number("linesRead", report.Lines)
        .Number("rectangles", report.Rectangles)
        .Number("tracks", report.LineRecords)
        .Number("arcs", report.Arcs)
        .Number("texts", report.Texts)
        .Number("pads", report.Pads)
        .Number("packages", report.Packages)
        .Number("components", report.Components)
        .Number("unmappedLayerPrimitives", report.OffMap)
        .Number("linesPassedOver", report.PassedOver)
        .Raw("passedOverLineNumbers", numbers);
    return counts.Close();
}

std::string FailureJson(const ReportCounts& report) {
    Members failure;
    switch (report.FailedFile) {
        case ConversionFile::Source:
            failure.Raw("file", "\"source\"");
            break;
        case ConversionFile::Destination:
            failure.Raw("file", "\"destination\"");
            break;
        case ConversionFile::None:
            failure.Raw("file", "null");
            break;
    }
    if (report.FailedLine != 0) {
        failure.Number("line", report.FailedLine);
    } else {
        failure.Raw("line", "null");
    }
    return failure.Close();
}

}  // namespace

// Copies field by field, so a count added to ReportCounts also needs a line here, or it stays at
// its default.
ReportCounts CountsOf(const ConversionReport& report) {
    ReportCounts counts;
    counts.Lines = report.Lines;
    counts.Rectangles = report.Rectangles;
    counts.LineRecords = report.LineRecords;
    counts.Arcs = report.Arcs;
    counts.Texts = report.Texts;
    counts.Pads = report.Pads;
    counts.Packages = report.Packages;
    counts.Components = report.Components;
    counts.OffMap = report.OffMap;
    counts.PassedOver = report.PassedOver;
    counts.PassedOverLines = report.PassedOverLines;
    counts.FailedFile = report.FailedFile;
    counts.FailedLine = report.FailedLine;
    counts.BytesWritten = report.BytesWritten;
    return counts;
}

std::string JsonText(std::string_view bytes, bool& lossless) {
    // Set anew on each call, so the flag tells of this text only, whatever the caller left in it.
    lossless = true;
    std::string text = "\"";
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += bytes[i++];
        } else if (byte < 0x20 || byte == 0x7F) {
            text += "\\u00";
            text += Hex[byte >> 4];
            text += Hex[byte & 0xF];
            ++i;
        } else if (byte < 0x80) {
            text += bytes[i++];
        } else if (const std::size_t length = Utf8Sequence(bytes.substr(i)); length != 0) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped, and the scan resumes at the next. In C3 28 the C3 is
            // replaced, but the 28 is kept as "(".
            text += "\\ufffd";
            lossless = false;
            ++i;
        }
    }
    return text + '"';
}

std::string ReportEntryJson(const ReportEntry& entry) {
    Members object;
    object.Text("source", entry.source);
    if (entry.destination.empty()) {
        object.Raw("destination", "null");
    } else {
        object.Text("destination", entry.destination);
    }
    object.Raw("outcome", std::string("\"") + OutcomeName(entry.outcome) + '"')
        .Number("status", static_cast<std::uint64_t>(entry.status))
        .Text("message", entry.message);
    if (!entry.hint.empty()) {
        object.Text("hint", entry.hint);
    }
    const bool failed = entry.outcome == ReportOutcome::Failed;
    if (entry.conversion) {
        // An entry can have counts without having failed, so the failure object depends on the
        // outcome, not on the counts being there. In either branch all three fields are written,
        // as null where there is nothing to tell.
        object.Raw("failure", failed ? FailureJson(*entry.conversion) : "null")
            .Raw("counts", CountsJson(*entry.conversion))
            .Number("bytesWritten", entry.conversion->BytesWritten);
    } else {
        object.Raw("failure", "null").Raw("counts", "null").Raw("bytesWritten", "null");
    }
    return object.Close();
}

std::string ReportDocument(std::string_view program, std::string_view version, int status,
                           const std::vector<ReportEntry>& entries) {
    std::string list = "[";
    for (const ReportEntry& entry : entries) {
        // A size of 1 means the list holds just its opening bracket, so the first entry gets no
        // comma. Each entry starts on its own line.
        list += (list.size() == 1 ? "\n" : ",\n") + ReportEntryJson(entry);
    }
    list += entries.empty() ? "]" : "\n]";
    Members document;
    document.Text("program", program)
        .Text("version", version)
        .Number("schemaVersion", static_cast<std::uint64_t>(ReportSchemaVersion))
        .Number("status", static_cast<std::uint64_t>(status))
        .Raw("entries", list);
    return document.Close() + "\n";
}

}  // namespace padloom
