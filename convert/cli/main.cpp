// padloom-convert SOURCE DEST: converts one board listing into one PCB ASCII
// file with the same core as the window program. "-" names standard input or
// output. Exit status: 0 converted, 1 failed, 2 unknown format, 64 wrong usage.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert.h"
#include "textio/decimalmark.h"
#include "textio/extended.h"
#include "textio/failures.h"
#include "textio/fileaccess.h"

namespace {

// Sorts the arguments into options and paths, then runs one conversion and turns its outcome into
// an exit status. Convert reports its verdict through a callback, which prints the text and sets
// the status; a failure arrives as an exception instead and is printed to standard error. The
// decimal mark and arithmetic are set up before Convert is called.
constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUnknownFormat = 2;
constexpr int ExitUsage = 64;  // EX_USAGE

constexpr const char* UsageLine = "Usage: padloom-convert SOURCE DEST\n";
constexpr const char* HelpText =
    "Converts a board listing (tab-separated text) into a PCB ASCII file.\n"
    "\n"
    "  SOURCE     the board listing; \"-\" reads standard input\n"
    "  DEST       the PCB ASCII file, created or emptied; \"-\" writes standard output\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Reals are read and written with the decimal separator of the user's\n"
    "regional settings (LC_ALL, LC_NUMERIC, LANG).\n"
    "\n"
    "Exit status: 0 converted, 1 failed (the reason on standard error),\n"
    "2 not a board listing, 64 wrong usage. When DEST is standard output,\n"
    "every message goes to standard error.\n";

// Flushes after each piece, so messages on the two streams appear in the order they were printed.
void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int WrongUsage(std::string_view complaint) {
    Print(stderr, "padloom-convert: ");
    Print(stderr, complaint);
    Print(stderr, "\n");
    Print(stderr, UsageLine);
    return ExitUsage;
}

// "-" is standard input or output, which the core names with an empty path.
std::string CorePath(const std::string& argument) {
    return argument == "-" ? std::string() : argument;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    // Set by "--": after it, an argument such as "-a" is a path and no longer an unknown option. A
    // lone "-" is a path either way, as the option test asks for more than one character.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--help") {
            // Acts as soon as it is met: "a b --help" prints the help and converts nothing.
            Print(stdout, UsageLine);
            Print(stdout, HelpText);
            return ExitConverted;
        }
        if (!optionsEnded && argument == "--version") {
            Print(stdout, "padloom-convert 1.0\n");
            return ExitConverted;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return WrongUsage("unknown option '" + argument + "'");
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2) {
        return WrongUsage("expects a SOURCE and a DEST");
    }

    // With the destination on standard output, messages keep out of its way.
    std::FILE* messages = paths[1] == "-" ? stderr : stdout;
    // Stays at failed until the callback has run.
    int status = ExitFailed;
    try {
        padloom::SetStandardStreamsAvailable(true);
        padloom::EstablishArithmetic();
        padloom::SetDecimalMark(padloom::RegionalDecimalMark());
        // Convert calls back once, after both files are closed, so the success message is not
        // printed when closing fails.
        padloom::Convert(CorePath(paths[0]), CorePath(paths[1]), [&](const std::string& text) {
            Print(messages, text + "\n");
            // Compares the text's content, not a pointer; whatever is not the success message
            // counts as an unknown format.
            status = text == padloom::ConvertedMessage ? ExitConverted : ExitUnknownFormat;
        });
    } catch (const padloom::Exception& failure) {
        Print(stderr, padloom::FailureText(failure.Message()) + "\n");
        return ExitFailed;
    } catch (const std::exception& failure) {
        Print(stderr, padloom::FailureText(failure.what()) + "\n");
        return ExitFailed;
    }
    return status;
}
