#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace padloom::cli {

// Wrong usage: the complaint, shown before the usage lines (exit status 64).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the command line asks for.
struct Options {
    bool help = false;
    bool version = false;
    bool summary = false;   // -s, --summary
    bool quiet = false;     // -q, --quiet
    char decimalMark = 0;   // --decimal-mark: '.' or ','; 0 for the regional one
    bool batch = false;     // -o, --output-dir given
    std::string outputDir;  // its folder
    std::vector<std::string> operands;
    // --report given, and its file ("-" for standard output).
    bool report = false;
    std::string reportPath;
};

// One conversion to run: the paths as the user gave them ("-" for a
// standard stream).
struct Job {
    std::string source;
    std::string destination;
};

// Reads the arguments after the program's name, options and operands in any
// order up to "--". Short options may be bundled ("-sq", "-qo out").
// Throws UsageError for an unknown option or a missing or wrong value.
Options ParseArguments(const std::vector<std::string>& arguments);

// The conversions the operands ask for: SOURCE DEST, or with an output
// folder each SOURCE into DIR/NAME.pcb, NAME being SOURCE's file name without
// its last extension ("boards/main.v2.txt" -> "DIR/main.v2.pcb").
// Throws UsageError for a wrong number of operands, an empty one, "-" in a batch, two
// sources of one NAME, an output folder that is not there, or a report on
// standard output beside a DEST there, before anything is converted.
std::vector<Job> PlanJobs(const Options& options);

}  // namespace padloom::cli
