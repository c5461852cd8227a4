/*
 * Turns the argument list into Options and then into the list of conversions, throwing UsageError
 * at the first complaint. ParseArguments walks the arguments with one index, next, shared by
 * reference with the option readers so that an option can consume the argument after it as its
 * value. PlanJobs then reads the operands by the mode the options chose: a SOURCE and a DEST, or a
 * batch once an output folder was given.
 */
#include "app/cli/commandline.h"

#include <cstddef>
#include <string_view>

#include "app/cli/platform.h"

namespace padloom::cli {
namespace {

char DecimalMarkValue(const std::string& value) {
    // An empty value differs from both marks and is refused too, so value[0] below is the mark
    // itself.
    if (value != "." && value != ",") {
        throw UsageError("--decimal-mark takes '.' or ',', not '" + value + "'");
    }
    return value[0];
}

// The value of an option that takes one: the rest of its argument, or the
// next argument.
std::string TakeValue(const std::string& option, std::string_view attached,
                      const std::vector<std::string>& arguments, std::size_t& next) {
    // An empty attached means that nothing was attached; a caller that must tell "--report=" from
    // "--report" has to do so before the call.
    if (!attached.empty()) {
        return std::string(attached);
    }
    if (next >= arguments.size()) {
        throw UsageError("option '" + option + "' needs a value");
    }
    // ParseArguments has already moved next past the option; moving it again keeps the value from
    // being read as an operand. The value is taken even when it begins with '-': "-o -s" names the
    // folder "-s".
    return arguments[next++];
}

void ReadLongOption(const std::string& argument, const std::vector<std::string>& arguments,
                    std::size_t& next, Options& options) {
    const std::size_t equals = argument.find('=');
    // Without '=' the position is npos and substr gives the whole argument. Only the first '='
    // splits, so "--report=a=b" has the value "a=b".
    const std::string name = argument.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string attached = hasValue ? argument.substr(equals + 1) : std::string();
    if (name == "--output-dir" || name == "--decimal-mark" || name == "--report") {
        // Without this check "--report= a.txt" would pass as having nothing attached and take
        // a.txt, an operand, for its value.
        if (hasValue && attached.empty()) {
            throw UsageError("option '" + name + "' needs a value");
        }
        const std::string value = TakeValue(name, attached, arguments, next);
        if (name == "--output-dir") {
            options.batch = true;
            options.outputDir = value;
        } else if (name == "--report") {
            options.report = true;
            options.reportPath = value;
        } else {
            options.decimalMark = DecimalMarkValue(value);
        }
        return;
    }
    if (hasValue) {
        throw UsageError("option '" + name + "' takes no value");
    }
    if (name == "--help") {
        options.help = true;
    } else if (name == "--version") {
        options.version = true;
    } else if (name == "--summary") {
        options.summary = true;
    } else if (name == "--quiet") {
        options.quiet = true;
    } else {
        throw UsageError("unknown option '" + argument + "'");
    }
}

void ReadShortOptions(const std::string& argument, const std::vector<std::string>& arguments,
                      std::size_t& next, Options& options) {
    for (std::size_t i = 1; i < argument.size(); ++i) {
        switch (argument[i]) {
            case 'h':
                options.help = true;
                break;
            case 's':
                options.summary = true;
                break;
            case 'q':
                options.quiet = true;
                break;
            case 'o':
                options.batch = true;
                // The rest of the bundle is the folder, so reading stops here: "-qoout" sets
                // quiet, then takes "out". In "-qo out" nothing follows the 'o', substr at the
                // very end gives an empty view, and the next argument is taken.
                options.outputDir =
                    TakeValue("-o", std::string_view(argument).substr(i + 1), arguments, next);
                return;
            default:
                throw UsageError("unknown option '-" + std::string(1, argument[i]) + "'");
        }
    }
}

// SOURCE's file name without its last extension; a name that is all
// extension (".txt") stays whole.
std::string BatchName(const std::string& source) {
    // "boards/main.v2.txt" is cut after the '/' to "main.v2.txt", and the last dot leaves
    // "main.v2". A source that ends in a separator gives an empty name, which PlanJobs refuses.
    const std::size_t cut = source.find_last_of(PathSeparators());
    const std::string file = cut == std::string::npos ? source : source.substr(cut + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

std::string InFolder(const std::string& folder, const std::string& file) {
    // Needs a folder that is not empty, which ParseArguments ensures for a batch. A folder already
    // ending in a separator gets no second one.
    if (folder.find_last_of(PathSeparators()) == folder.size() - 1) {
        return folder + file;
    }
    return folder + PreferredSeparator() + file;
}

}  // namespace

// When this throws, the caller receives no Options at all, not even those read before the
// complaint.
Options ParseArguments(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    std::size_t next = 0;
    while (next < arguments.size()) {
        const std::string& argument = arguments[next++];
        // The test for empty must precede argument[0]. An empty argument is kept as an operand so
        // that PlanJobs can refuse it.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            options.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.compare(0, 2, "--") == 0) {
            ReadLongOption(argument, arguments, next, options);
        } else {
            ReadShortOptions(argument, arguments, next, options);
        }
    }
    // Checked after the loop because a later -o replaces an earlier one: only the last folder
    // counts.
    if (options.batch && options.outputDir.empty()) {
        throw UsageError("the output folder is empty");
    }
    return options;
}

std::vector<Job> PlanJobs(const Options& options) {
    // The core takes an empty path for a standard stream, which an unset
    // shell variable must not turn into.
    for (const std::string& operand : options.operands) {
        if (operand.empty()) {
            throw UsageError("an empty path names no file ('-' names a standard stream)");
        }
    }
    std::vector<Job> jobs;
    if (!options.batch) {
        if (options.operands.size() != 2) {
            throw UsageError("expects a SOURCE and a DEST, or -o DIR and SOURCEs");
        }
        if (options.report && options.reportPath == "-" && options.operands[1] == "-") {
            throw UsageError("the report and DEST cannot both be standard output");
        }
        jobs.push_back({options.operands[0], options.operands[1]});
        return jobs;
    }
    if (options.operands.empty()) {
        throw UsageError("expects at least one SOURCE after -o DIR");
    }
    std::vector<std::string> names;
    for (const std::string& source : options.operands) {
        if (source == "-") {
            throw UsageError("standard input ('-') has no name to convert into DIR");
        }
        const std::string stem = BatchName(source);
        // Tested before the extension is added, as ".pcb" alone would no longer look empty.
        if (stem.empty()) {
            throw UsageError("'" + source + "' names no file");
        }
        const std::string name = stem + ".pcb";
        // names and jobs grow together, so names[i] belongs to jobs[i]. Each pair is compared
        // because SameFileName, not plain equality, decides what is one file: "a/x.txt" and
        // "b/x.brd" both give "x.pcb" and are refused.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (SameFileName(names[i], name)) {
                throw UsageError("'" + jobs[i].source + "' and '" + source +
                                 "' would both write '" + jobs[i].destination + "'");
            }
        }
        names.push_back(name);
        jobs.push_back({source, InFolder(options.outputDir, name)});
    }
    // One complaint now rather than one "Invalid filename." per source later.
    if (!IsFolder(options.outputDir)) {
        throw UsageError("no folder '" + options.outputDir + "' to convert into");
    }
    return jobs;
}

}  // namespace padloom::cli
