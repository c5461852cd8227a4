#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace padloom {

// The file a failure came from.
enum class ConversionFile { None, Source, Destination };

// What a conversion tells besides its destination, filled by Convert as it
// goes: what it read and converted, the lines it passed over, and where it
// ended. The counters are plain increments on the way of each line.
struct ConversionReport {
    static constexpr std::size_t PassedOverKept = 20;

    // The listing's lines read, its first line and header included, as the
    // line reader ends them: LF or CR LF ends a line, a lone CR does not.
    std::uint64_t Lines = 0;

    // Primitives converted, one for each rule that wrote its records; a line
    // whose rest is converted once more counts once for each kind.
    std::uint64_t Rectangles = 0;
    std::uint64_t LineRecords = 0;
    std::uint64_t Arcs = 0;
    std::uint64_t Texts = 0;
    std::uint64_t Pads = 0;
    std::uint64_t Packages = 0;  // each opens a component block
    // "Bauteil" markers of the component section: the one that opens it and
    // each later one, which closes a block.
    std::uint64_t Components = 0;
    // Rectangles, lines, arcs and texts left out because their layer lies
    // outside the layer map; they count here and not in their kind.
    std::uint64_t OffMap = 0;

    // Non-blank lines after the header that no keyword test selected (no
    // keyword at all, or a "Gehaeuse" or "END" before the component
    // section): how many, and the numbers of the first PassedOverKept with
    // their text, cut to PassedOverTextKept bytes, for a summary to show.
    static constexpr std::size_t PassedOverTextKept = 200;
    std::uint64_t PassedOver = 0;
    std::array<std::uint64_t, PassedOverKept> PassedOverLines{};
    std::array<std::string, PassedOverKept> PassedOverTexts{};

    // The second line lacked "BEGIN"; Convert told the user so.
    bool HeaderRejected = false;

    // Where the failure that left Convert arose: the file, and for a failure
    // raised while reading or converting a listing line, its number (else 0).
    // A failing write, however it came about, is the destination's.
    ConversionFile FailedFile = ConversionFile::None;
    std::uint64_t FailedLine = 0;
    // The text of that line, cut like a passed-over line's, kept when the
    // failure is raised (also the second line's when the header is rejected);
    // empty when the line could not be read.
    std::string FailedLineText;

    // The bytes the destination was given, also when a failure ended the
    // conversion: whole blocks, never one whose write failed.
    std::uint64_t BytesWritten = 0;

    // Called now and then (every ProgressLines lines) with the listing's
    // bytes read so far, when set.
    static constexpr std::uint64_t ProgressLines = 16384;
    std::function<void(std::uint64_t bytesRead)> Progress;

    // When set, filled with the listing line of every record written, in the
    // order written: each kind line ("FT", "CP", ...), "COMP" and "ENDCOMP"
    // begins a record, as a reader of the file counts them. For a viewer that
    // leads an element back to its line; left unset, nothing is collected.
    std::vector<std::uint32_t>* RecordLines = nullptr;
};

}  // namespace padloom
