#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "tests/convert/testfiles.h"
#include "textio/failures.h"

namespace padloom::testing {

inline constexpr std::string_view Header = "PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\n";
inline constexpr std::string_view Footer = "ENDPCB\r\n";

// What one conversion of a listing left: the destination's bytes, the texts
// shown to the user, and the failure it ended with, if any.
struct ConversionRun {
    std::string output;
    std::vector<std::string> shown;
    std::string failureKind;  // "EConvertError", "EOverflow", ...; empty after success
    std::string failure;      // its message
};

inline std::string KindOf(const Exception& failure) {
    if (dynamic_cast<const EInOutError*>(&failure))
        return "EInOutError";
    if (dynamic_cast<const EConvertError*>(&failure))
        return "EConvertError";
    if (dynamic_cast<const EOverflow*>(&failure))
        return "EOverflow";
    if (dynamic_cast<const EInvalidOp*>(&failure))
        return "EInvalidOp";
    return "Exception";
}

// Converts between two paths, catching the failure that leaves Convert.
inline ConversionRun ConvertPaths(const std::string& source, const std::string& destination) {
    ConversionRun run;
    try {
        Convert(source, destination, [&](const std::string& text) { run.shown.push_back(text); });
    } catch (const Exception& failure) {
        run.failureKind = KindOf(failure);
        run.failure = failure.Message();
    }
    run.output = ReadBytes(destination);
    return run;
}

// Converts the listing text from a file of its own.
inline ConversionRun ConvertListing(std::string_view listing) {
    TempFolder folder;
    WriteBytes(folder.File("listing.txt"), listing);
    return ConvertPaths(folder.File("listing.txt"), folder.File("board.pcb"));
}

// A listing with its two header lines in front of the given lines.
inline std::string Listing(std::initializer_list<std::string_view> lines) {
    std::string listing = "EAGLE board listing\r\nBEGIN\r\n";
    for (std::string_view line : lines) {
        listing.append(line);
        listing.append("\r\n");
    }
    return listing;
}

}  // namespace padloom::testing
