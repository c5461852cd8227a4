// padloom-convert: converts board listings into PCB ASCII files with the same
// core as the window program, one SOURCE into DEST or a batch into a folder.
// Exit status: 0 converted, 1 failed, 2 unknown format, 64 wrong usage.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/cli/commandline.h"
#include "app/cli/platform.h"
#include "app/cli/progress.h"
#include "app/cli/summary.h"
#include "app/common/consoletext.h"
#include "app/common/filesystem.h"
#include "app/common/standardstreams.h"
#include "app/common/version.h"
#include "convert/convert.h"
#include "render/filereplace.h"
#include "render/renderfile.h"
#include "report/reportdocument.h"
#include "textio/arithmetic/extended.h"
#include "textio/decimalmark.h"
#include "textio/failures.h"
#include "textio/fileaccess.h"
#include "textio/linereader.h"

namespace {

using padloom::Print;
using padloom::ReportEntry;
using padloom::ReportOutcome;
using padloom::cli::Job;
using padloom::cli::Options;

// RunJob returns these three and main passes them on; the status for wrong usage comes from
// WrongUsage.
constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUnknownFormat = 2;

constexpr const char* Program = "padloom-convert";
constexpr const char* UsageLines =
    "Usage: padloom-convert [OPTION]... SOURCE DEST\n"
    "  or:  padloom-convert [OPTION]... -o DIR SOURCE...\n";
constexpr const char* HelpText =
    "\n"
    "Converts board listings (tab-separated text) into PCB ASCII files.\n"
    "\n"
    "  SOURCE                the board listing; \"-\" reads standard input\n"
    "  DEST                  the PCB ASCII file, created or emptied; \"-\" writes\n"
    "                        standard output\n"
    "  -o, --output-dir=DIR  convert each SOURCE into DIR/NAME.pcb, NAME being\n"
    "                        SOURCE's file name without its last extension; a\n"
    "                        failure is reported and the others go on\n"
    "  -s, --summary         after each complete conversion, one line on standard\n"
    "                        error: lines read, primitives converted by kind, and\n"
    "                        the numbers of the lines no keyword selected\n"
    "  -q, --quiet           no \"File has been converted.\" line\n"
    "      --report=FILE     after the last SOURCE, one JSON document on every\n"
    "                        SOURCE's outcome, message and counts into FILE;\n"
    "                        \"-\" writes standard output\n"
    "      --decimal-mark=C  read and write reals with C ('.' or ','), not the\n"
    "                        separator of the regional settings\n";
// After the regional settings' place, which differs from one system to the next.
constexpr const char* HelpTextAfterRegion =
    "  -h, --help            show this text\n"
    "      --version         show the version\n"
    "\n"
    "Failures go to standard error with the place they arose; a file failure\n"
    "adds the system's reason in brackets:\n"
    "  padloom-convert: board.txt:57: 'ZZ' is not a valid integer value.\n";
// After the sample file failure and before the examples, both the system's own.
constexpr const char* HelpTextAfterFailure =
    "  padloom-convert: board.txt:2: Unkown format of file\n"
    "Lines are counted as they are read: LF or CR LF ends a line, a lone CR\n"
    "does not. A failed conversion leaves DEST with what was written before.\n"
    "On a terminal, a conversion that takes longer than a second shows its\n"
    "progress on standard error.\n"
    "\n"
    "Examples:\n";
constexpr const char* HelpTextAfterExamples =
    "\n"
    "Exit status: 0 converted (in a batch: every SOURCE), 1 failed, 2 not a\n"
    "board listing (in a batch: 1), 64 wrong usage. When DEST is standard\n"
    "output, every message goes to standard error.\n";

// "padloom-convert: PLACE: TEXT" on standard error; gives the line printed.
std::string Complain(const std::string& place, const std::string& text) {
    const std::string line =
        std::string(Program) + ": " + (place.empty() ? "" : place + ": ") + text;
    Print(stderr, line + "\n");
    return line;
}

// "-" is standard input or output, which the core names with an empty path.
std::string CorePath(const std::string& argument) {
    return argument == "-" ? std::string() : argument;
}

// The counterpart of CorePath for messages: "-" becomes the stream's description, any other
// argument is shown as the user typed it.
std::string Shown(const std::string& argument, const char* stream) {
    return argument == "-" ? stream : argument;
}

// The reason shown after a file failure's code: what happened where we know
// it, else the system's own words ("I/O error 112. (No space left on
// device)"). The window shows the message alone.
// Whether the destination is the source's own file, however either is named.
bool DestinationIsSource(const Job& job) {
    if (job.destination == "-") {
        return job.source == "-" ? padloom::StandardStreamsAreOneFile()
                                 : padloom::IsStandardOutput(job.source);
    }
    return job.source == "-" ? padloom::IsStandardInput(job.destination)
                             : padloom::SameFile(job.source, job.destination);
}

std::string FailureReason(const Job& job, const padloom::ConversionReport& report, int code) {
    if (code == padloom::InOutCode::SharingViolation) {
        const bool itself =
            report.FailedFile == padloom::ConversionFile::Destination && DestinationIsSource(job);
        return itself ? "the same file as the source" : "the file is in use elsewhere";
    }
    return padloom::SystemReason(code);
}

// A real that fails to read and holds the decimal mark not in use: what
// --decimal-mark would do about it, or nothing.
std::string DecimalMarkHint(const std::string& message) {
    constexpr std::string_view Ending = "' is not a valid floating point value";
    if (message.size() <= Ending.size() + 1 || message.front() != '\'' ||
        message.compare(message.size() - Ending.size(), Ending.size(), Ending) != 0) {
        return {};
    }
    const std::string field = message.substr(1, message.size() - Ending.size() - 1);
    const char used = padloom::DecimalMark();
    const char other = used == '.' ? ',' : '.';
    if (field.find(other) == std::string::npos) {
        return {};
    }
    return std::string("reals are read with '") + used + "' here; --decimal-mark=" + other +
           " reads them with '" + other + "'";
}

std::string FailurePlace(const Job& job, const padloom::ConversionReport& report) {
    switch (report.FailedFile) {
        case padloom::ConversionFile::Source: {
            const std::string source = Shown(job.source, "(standard input)");
            return report.FailedLine == 0 ? source
                                          : source + ":" + std::to_string(report.FailedLine);
        }
        case padloom::ConversionFile::Destination:
            return Shown(job.destination, "(standard output)");
        // Without a file to blame the place stays empty, and Complain leaves it out.
        case padloom::ConversionFile::None:
            break;
    }
    return "";
}

// Whether the report goes to standard output, named "-" or by its file.
bool ReportOnStandardOutput(const Options& options) {
    return options.report &&
           (options.reportPath == "-" || padloom::IsStandardOutput(options.reportPath));
}

// Runs the job and tells its outcome in entry as well as to the user.
int RunJob(const Job& job, const Options& options, bool showProgress, ReportEntry& entry,
           padloom::ConversionReport& report) {
    const std::string source = Shown(job.source, "(standard input)");
    // With the destination or the report on standard output, messages keep
    // out of its way.
    std::FILE* messages =
        job.destination == "-" || ReportOnStandardOutput(options) ? stderr : stdout;
    padloom::cli::ProgressDisplay progress(
        stderr, showProgress, source,
        job.source == "-" ? 0 : padloom::cli::RegularFileSize(job.source));
    report.Progress = [&progress](std::uint64_t bytesRead) { progress.Update(bytesRead); };
    try {
        // A standard stream is no file that Create sees open: refused before
        // the destination is emptied, as the same file named twice is.
        if ((job.source == "-" || job.destination == "-") && DestinationIsSource(job)) {
            report.FailedFile = padloom::ConversionFile::Destination;
            throw padloom::EInOutError(padloom::InOutCode::SharingViolation);
        }
        padloom::Convert(
            CorePath(job.source), CorePath(job.destination),
            [&](const std::string& text) {
                progress.Clear();
                if (report.HeaderRejected) {
                    entry.message = Complain(source + ":2", text);
                    return;
                }
                entry.message = (options.batch ? source + ": " : "") + text;
                if (!options.quiet) {
                    Print(messages, entry.message + "\n");
                }
            },
            report);
    } catch (const std::exception& failure) {
        // Every failure of the core is an Exception; anything else (out of
        // memory) is told the same way.
        progress.Clear();
        const auto* known = dynamic_cast<const padloom::Exception*>(&failure);
        std::string text = padloom::FailureText(known ? known->Message() : failure.what());
        if (const auto* file = dynamic_cast<const padloom::EInOutError*>(&failure)) {
            if (const std::string reason = FailureReason(job, report, file->Code());
                !reason.empty()) {
                text += " (" + reason + ")";
            }
        }
        entry.outcome = ReportOutcome::Failed;
        entry.message = Complain(FailurePlace(job, report), text);
        if (dynamic_cast<const padloom::EConvertError*>(&failure) != nullptr) {
            if (const std::string hint = DecimalMarkHint(known->Message()); !hint.empty()) {
                entry.hint = Complain(FailurePlace(job, report), hint);
            }
        }
        return ExitFailed;
    }
    if (report.HeaderRejected) {
        entry.outcome = ReportOutcome::NotAListing;
        return ExitUnknownFormat;
    }
    entry.outcome = ReportOutcome::Converted;
    if (options.summary) {
        Print(stderr, padloom::cli::SummaryLine(source, report) + "\n");
    }
    return ExitConverted;
}

// A batch whose DEST is another of its SOURCEs (a hard link, another
// spelling) would empty that source before it is read, or after: refused as a
// whole, as two SOURCEs of one NAME are. A job's own SOURCE is its own failure.
void RefuseDestinationsThatAreSources(const std::vector<Job>& jobs) {
    if (jobs.size() < 2) {
        return;
    }
    // Each file once: a batch of thousands compares no pairs.
    std::unordered_multimap<std::string, std::size_t> sources;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (std::string identity = padloom::FileIdentity(jobs[i].source); !identity.empty()) {
            sources.emplace(std::move(identity), i);
        }
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const std::string identity = padloom::FileIdentity(jobs[i].destination);
        if (identity.empty()) {
            continue;
        }
        const auto [first, last] = sources.equal_range(identity);
        for (auto found = first; found != last; ++found) {
            if (found->second != i) {
                const Job& other = jobs[found->second];
                throw padloom::cli::UsageError("'" + jobs[i].source + "' would write '" +
                                               jobs[i].destination + "', which is the source '" +
                                               other.source + "'");
            }
        }
    }
}

// The report's entries before anything ran: every SOURCE the operands name,
// for a call that wrong usage stopped.
std::vector<ReportEntry> NotStarted(const Options& options, const std::string& complaint) {
    std::vector<ReportEntry> entries;
    const std::size_t sources = options.batch ? options.operands.size() : 1;
    for (std::size_t i = 0; i < sources && i < options.operands.size(); ++i) {
        ReportEntry entry;
        entry.source = options.operands[i];
        if (!options.batch && options.operands.size() == 2) {
            entry.destination = options.operands[1];
        }
        entry.status = padloom::ExitUsage;
        entry.message = std::string(Program) + ": " + complaint;
        entries.push_back(entry);
    }
    return entries;
}

// Whether two paths name one place, made or yet to be made: the same file,
// or the same name in the same folder.
bool SamePlace(const std::string& a, const std::string& b) {
    if (padloom::SameFile(a, b)) {
        return true;
    }
    const auto split = [](const std::string& path) {
        const std::size_t end = path.find_last_of(padloom::cli::PathSeparators());
        return end == std::string::npos ? std::pair<std::string, std::string>(".", path)
                                        : std::pair<std::string, std::string>(
                                              path.substr(0, end + 1), path.substr(end + 1));
    };
    const auto [folderA, nameA] = split(a);
    const auto [folderB, nameB] = split(b);
    return !nameA.empty() && padloom::cli::SameFileName(nameA, nameB) &&
           padloom::SameFile(folderA, folderB);
}

// Whether the report and a DEST would both be written into standard output's
// file, either named "-" or by a path to what standard output is.
bool ReportSharesStandardOutput(const Options& options, const std::vector<Job>& jobs) {
    std::vector<std::string> destinations;
    for (const Job& job : jobs) {
        destinations.push_back(job.destination);
    }
    if (jobs.empty() && !options.batch && options.operands.size() >= 2) {
        destinations.push_back(options.operands[1]);
    }
    const auto isOutput = [](const std::string& path) {
        return path == "-" || (!path.empty() && padloom::IsStandardOutput(path));
    };
    if (!isOutput(options.reportPath)) {
        return false;
    }
    for (const std::string& destination : destinations) {
        if (isOutput(destination)) {
            return true;
        }
    }
    return false;
}

// Why the report may not go where --report puts it, or nothing: over a
// SOURCE, a DEST or standard input's file, however each is named, it would
// take the place of what is read or written.
std::string ReportPlaceRefusal(const Options& options, const std::vector<Job>& jobs) {
    const std::string& report = options.reportPath;
    if (!options.report) {
        return {};
    }
    if (ReportSharesStandardOutput(options, jobs)) {
        return "the report and DEST cannot both be standard output";
    }
    if (report == "-") {
        return {};
    }
    if (padloom::IsStandardInput(report)) {
        return "the report cannot be written over standard input";
    }
    for (std::size_t i = 0; i < options.operands.size(); ++i) {
        const std::string& operand = options.operands[i];
        if (operand != "-" && !operand.empty() && SamePlace(report, operand)) {
            return !options.batch && i == 1 ? "the report and DEST cannot be the same file"
                                            : "the report and SOURCE cannot be the same file";
        }
    }
    for (const Job& job : jobs) {
        if (job.destination != "-" && SamePlace(report, job.destination)) {
            return "the report and DEST cannot be the same file";
        }
    }
    return {};
}

// The reason in a failure of the picture files' layer, "PATH: cannot create:
// REASON", told as the core's files tell theirs.
std::string ReasonOf(const padloom::RenderError& failure) {
    const std::string text = failure.what();
    const std::size_t colon = text.rfind(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Whether the regular file at path is being written by another, as the
// converter's files take it: it is then not replaced either.
bool InUseElsewhere(const std::string& path) {
    std::error_code unknown;
    if (!std::filesystem::is_regular_file(path, unknown)) {
        return false;
    }
    try {
        padloom::CloseFile(padloom::OpenForReading(path));
    } catch (const padloom::EInOutError& failure) {
        return failure.Code() == padloom::InOutCode::SharingViolation;
    }
    return false;
}

// Puts the document in its place, as padloom-render does a picture: a regular
// file is replaced only once the whole document is written beside it, so that
// a failure leaves the previous report as it was; standard output, a FIFO or
// a device is written directly. Gives the failure's reason, or nothing.
std::string PlaceReport(const std::string& path, const std::string& document) {
    if (path != "-" && InUseElsewhere(path)) {
        return "the file is in use elsewhere";
    }
    padloom::PictureFile file;
    try {
        file = path == "-" ? padloom::StandardOutputPicture() : padloom::OpenPicture(path);
    } catch (const padloom::RenderError& failure) {
        return ReasonOf(failure);
    }
    int code = padloom::WritePictureBytes(file.handle, document.data(), document.size());
    if (code == 0) {
        try {
            padloom::NamePicture(file, path);  // an unnamed new file gets its name before closing
        } catch (const padloom::RenderError& failure) {
            if (file.owned) {
                padloom::ClosePicture(file.handle);
            }
            padloom::RemoveTemporary(file);
            return ReasonOf(failure);
        }
    }
    if (file.owned) {
        const int closing = padloom::ClosePicture(file.handle);
        code = code != 0 ? code : closing;
    }
    if (code != 0) {
        padloom::RemoveTemporary(file);
        return padloom::SystemWords(code);
    }
    if (!file.temporaryPath.empty()) {
        try {
            padloom::ReplaceWithPicture(file, path);
        } catch (const padloom::RenderError& failure) {
            padloom::RemoveTemporary(file);
            return ReasonOf(failure);
        }
    }
    return {};
}

// Writes the report into its file or standard output; a failure to is told
// with the system's reason, and changes a status of 0 into 1.
int WriteReport(const Options& options, int status, const std::vector<ReportEntry>& entries) {
    const std::string document = padloom::ReportDocument(Program, PADLOOM_VERSION, status, entries);
    const std::string reason = PlaceReport(options.reportPath, document);
    if (reason.empty()) {
        return status;
    }
    Complain(Shown(options.reportPath, "(standard output)"),
             "the report cannot be written (" + reason + ")");
    return status == ExitConverted ? ExitFailed : status;
}

}  // namespace

int main(int argc, char** argv) {
    PassStandardStreamsUnchanged();
    Options options;
    std::vector<Job> jobs;
    try {
        options = padloom::cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            Print(stdout, std::string(UsageLines) + HelpText + "                        (" +
                              std::string(padloom::cli::RegionalSettingsPlace()) + ")\n" +
                              HelpTextAfterRegion +
                              std::string(padloom::cli::HelpFileFailureSample()) +
                              HelpTextAfterFailure + std::string(padloom::cli::HelpExamples()) +
                              HelpTextAfterExamples);
            return ExitConverted;
        }
        if (options.version) {
            Print(stdout, "padloom-convert " PADLOOM_VERSION "\n");
            return ExitConverted;
        }
        jobs = padloom::cli::PlanJobs(options);
        RefuseDestinationsThatAreSources(jobs);
        if (const std::string refusal = ReportPlaceRefusal(options, jobs); !refusal.empty()) {
            throw padloom::cli::UsageError(refusal);
        }
    } catch (const padloom::cli::UsageError& complaint) {
        const int status = padloom::WrongUsage(Program, complaint.what(), UsageLines);
        // A report refused its place on standard output is not written there.
        const bool refused = options.reportPath == "-" && !options.batch &&
                             options.operands.size() == 2 && options.operands[1] == "-";
        // Nor one refused its place over a file of the call.
        const bool misplaced = !ReportPlaceRefusal(options, jobs).empty();
        if (options.report && !refused && !misplaced) {
            padloom::SetStandardStreamsAvailable(true);
            padloom::ReportFileSizeLimitAsFailure();
            WriteReport(options, status, NotStarted(options, complaint.what()));
        }
        return status;
    }

    padloom::SetStandardStreamsAvailable(true);
    padloom::ReportFileSizeLimitAsFailure();
    padloom::EstablishArithmetic();
    padloom::SetDecimalMark(options.decimalMark != 0 ? options.decimalMark
                                                     : padloom::RegionalDecimalMark());
    const bool showProgress = padloom::cli::StandardErrorIsTerminal();
    int status = ExitConverted;
    std::vector<ReportEntry> entries;
    for (const Job& job : jobs) {
        ReportEntry& entry = entries.emplace_back();
        entry.source = job.source;
        entry.destination = job.destination;
        padloom::ConversionReport conversion;
        entry.status = RunJob(job, options, showProgress, entry, conversion);
        entry.conversion = padloom::CountsOf(conversion);
        if (entry.status != ExitConverted) {
            status = options.batch ? ExitFailed : entry.status;
        }
        if (!options.report) {
            entries.pop_back();  // kept for a report only, not through a long batch
        }
    }
    return options.report ? WriteReport(options, status, entries) : status;
}
