#include "convert/convert.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/conversionstate.h"
#include "convert/fields.h"
#include "convert/keywordscan.h"
#include "convert/pcbascii.h"
#include "convert/rules/arcrule.h"
#include "convert/rules/linerule.h"
#include "convert/rules/packagerule.h"
#include "convert/rules/padrule.h"
#include "convert/rules/rectanglerule.h"
#include "convert/rules/textrule.h"
#include "textio/failures.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

// Counts a primitive that a rule converted under its kind, or one that it
// left out for its layer under OffMap; gives whether it was converted.
bool Counted(bool converted, std::uint64_t& kind, ConversionReport& report) {
    ++(converted ? kind : report.OffMap);
    return converted;
}

// The keyword tests in their fixed order, from a given test on, for a line
// that holds `keywords`. Each gives whether one of its tests selected the line.
// A rectangle or text that is converted goes on into the later tests with its
// rest, where the keywords are looked for again, all of them: the tests before
// are not made on a rest. Always inline: out of line, the calls cost a line
// about 25 instructions more (bench/instructions).

// From the pad test on: a pad, a package, the end of a component block, the
// start of the component section.
[[gnu::always_inline]] inline bool DispatchFromPad(unsigned keywords, std::string_view& line,
                                                   ConversionState& state, PcbAsciiWriter& out,
                                                   ConversionReport& report) {
    if (keywords & PadKeyword) {
        ApplyPadRule(line, state, out);
        ++report.Pads;
    } else if (state.InComponent && (keywords & PackageKeyword)) {
        ApplyPackageRule(line, state, out);
        ++report.Packages;
    } else if (state.InComponent && (keywords & (EndKeyword | ComponentKeyword))) {
        out.WriteEndComponent();
        report.Components += (keywords & ComponentKeyword) != 0;
    } else if (keywords & ComponentKeyword) {
        state.InComponent = true;
        ++report.Components;
    } else {
        return false;
    }
    return true;
}

// From the line test on.
[[gnu::always_inline]] inline bool DispatchFromLine(unsigned keywords, std::string_view& line,
                                                    ConversionState& state, PcbAsciiWriter& out,
                                                    ConversionReport& report) {
    if (keywords & LineKeyword) {
        Counted(ApplyLineRule(line, state, out), report.LineRecords, report);
        return true;
    }
    if (keywords & ArcKeyword) {
        Counted(ApplyArcRule(line, state, out), report.Arcs, report);
        return true;
    }
    if (keywords & TextKeyword) {
        if (Counted(ApplyTextRule(line, state, out), report.Texts, report)) {
            // The rest after the text's seventeen fields.
            DispatchFromPad(KeywordsIn(line), line, state, out, report);
        }
        return true;
    }
    return DispatchFromPad(keywords, line, state, out, report);
}

// Every test, on a whole line: only its first record keyword counts there, as
// the tests stop at it.
bool DispatchLine(std::string_view line, ConversionState& state, PcbAsciiWriter& out,
                  ConversionReport& report) {
    const unsigned keywords = DispatchKeywordsIn(line);
    if (keywords & RectangleKeyword) {
        if (Counted(ApplyRectangleRule(line, state, out), report.Rectangles, report)) {
            // The rest after the rectangle's nine fields.
            DispatchFromLine(KeywordsIn(line), line, state, out, report);
        }
        return true;
    }
    return DispatchFromLine(keywords, line, state, out, report);
}

// Notes a line that no test selected, unless it holds only blanks and tabs.
void NotePassedOver(std::string_view line, std::uint64_t number, ConversionReport& report) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        return;
    }
    if (report.PassedOver < ConversionReport::PassedOverKept) {
        report.PassedOverLines[report.PassedOver] = number;
        report.PassedOverTexts[report.PassedOver] =
            line.substr(0, ConversionReport::PassedOverTextKept);
    }
    ++report.PassedOver;
}

// A failure raised while reading or converting listing line `number`.
void FailedOnLine(ConversionReport& report, std::uint64_t number) {
    report.FailedFile = ConversionFile::Source;
    report.FailedLine = number;
}

// Reads the next listing line, whose number is report.Lines + 1; the view is
// valid until the next read.
std::string_view ReadListingLine(LineReader& source, std::string& spill, ConversionReport& report) {
    std::string_view line;
    try {
        line = source.NextLine(spill);
    } catch (...) {
        FailedOnLine(report, report.Lines + 1);
        throw;
    }
    ++report.Lines;
    return line;
}

bool AtListingEnd(LineReader& source, ConversionReport& report) {
    try {
        return source.AtEnd();
    } catch (...) {
        FailedOnLine(report, report.Lines + 1);
        throw;
    }
}

// Everything between opening and closing the two files. False when the
// listing's second line lacks "BEGIN"; nothing has been written then.
bool ConvertLines(LineReader& source, TextWriter& destination, ConversionReport& report) {
    std::string spill;  // one buffer for every line not read in one piece, its capacity kept
    ReadListingLine(source, spill, report);
    const std::string_view second = ReadListingLine(source, spill, report);
    if (!ContainsKeyword(second, "BEGIN")) {
        report.FailedLineText = second.substr(0, ConversionReport::PassedOverTextKept);
        return false;
    }
    PcbAsciiWriter out(destination);
    out.WriteHeader();
    ConversionState state;
    std::vector<std::uint32_t>* const recordLines = report.RecordLines;
    while (!AtListingEnd(source, report)) {
        const std::string_view line = ReadListingLine(source, spill, report);
        try {
            if (!DispatchLine(line, state, out, report)) {
                NotePassedOver(line, report.Lines, report);
            }
        } catch (const EInOutError&) {
            throw;  // a write: the destination's, marked on the way out
        } catch (...) {
            FailedOnLine(report, report.Lines);
            report.FailedLineText = line.substr(0, ConversionReport::PassedOverTextKept);
            throw;
        }
        if (recordLines != nullptr) {
            recordLines->resize(out.Records(), static_cast<std::uint32_t>(report.Lines));
        }
        if (report.Lines % ConversionReport::ProgressLines == 0 && report.Progress) {
            report.Progress(source.BytesRead());
        }
    }
    out.WriteFooter();
    return true;
}

// Closing on the way out of a failure: a failing Close must not replace the
// failure that is under way, so its own is dropped. A destination whose
// Close failed is still open and is closed by a second Close.
void CloseAfterFailure(LineReader& source) {
    try {
        source.Close();
    } catch (...) {
    }
}

void CloseAfterFailure(TextWriter& destination) {
    try {
        destination.Close();
    } catch (...) {
        try {
            destination.Close();
        } catch (...) {
        }
    }
}

// One step of Convert and what a failure in it leaves to do: the file to blame,
// unless a deeper step has placed the failure already, and the files still open,
// closed in this order before the failure goes on.
struct Step {
    ConversionFile blamed;
    LineReader* closeSource = nullptr;
    TextWriter* closeDestination = nullptr;
};

template <typename Action>
auto Run(const Step& step, ConversionReport& report, Action action) -> decltype(action()) {
    try {
        return action();
    } catch (...) {
        if (report.FailedFile == ConversionFile::None) {
            report.FailedFile = step.blamed;
        }
        if (step.closeSource != nullptr) {
            CloseAfterFailure(*step.closeSource);
        }
        if (step.closeDestination != nullptr) {
            CloseAfterFailure(*step.closeDestination);
        }
        throw;
    }
}

}  // namespace

void Convert(const std::string& sourcePath, const std::string& destinationPath,
             const TellUser& informUser) {
    ConversionReport report;
    Convert(sourcePath, destinationPath, informUser, report);
}

// Failures that are not yet placed are the given file's: a source failure
// carries no line here, and every write failure is the destination's.
void Convert(const std::string& sourcePath, const std::string& destinationPath,
             const TellUser& informUser, ConversionReport& report) {
    LineReader source;
    Run({ConversionFile::Source}, report, [&] { source.Open(sourcePath); });
    TextWriter destination;
    // Told however Convert ends, after the closing's last block.
    struct BytesTold {
        const TextWriter& writer;
        ConversionReport& report;
        ~BytesTold() { report.BytesWritten = writer.BytesPassedOn(); }
    } bytesTold{destination, report};
    Run({ConversionFile::Destination, &source}, report,
        [&] { destination.Create(destinationPath); });
    const bool accepted = Run({ConversionFile::Destination, &source, &destination}, report,
                              [&] { return ConvertLines(source, destination, report); });
    // A reader's Close ends its use even when it fails; the destination is
    // still to be closed then. A destination whose Close failed is still open.
    Run({ConversionFile::Source, nullptr, &destination}, report, [&] { source.Close(); });
    Run({ConversionFile::Destination, nullptr, &destination}, report, [&] { destination.Close(); });
    report.HeaderRejected = !accepted;
    informUser(accepted ? ConvertedMessage : UnknownFormatMessage);
}

}  // namespace padloom
