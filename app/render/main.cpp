// padloom-render: draws a PCB ASCII file as an SVG picture.
// Exit status: 0 drawn, 1 failed, 64 wrong usage.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/consoletext.h"
#include "app/common/filesystem.h"
#include "app/common/standardstreams.h"
#include "app/common/version.h"
#include "render/renderfile.h"

namespace {

using padloom::Print;

constexpr int ExitDrawn = 0;
// Status 64 has no constant here, because main returns whatever padloom::WrongUsage gives back.
constexpr int ExitFailed = 1;

// Kept apart from HelpText because a usage error shows this line alone, while --help prints both
// in turn.
constexpr const char* UsageLine = "Usage: padloom-render [OPTION]... BOARD.pcb OUT.svg\n";
constexpr const char* HelpText =
    "\n"
    "Draws the PCB ASCII file BOARD.pcb as an SVG picture in OUT.svg.\n"
    "\n"
    "  BOARD.pcb      the PCB ASCII file; \"-\" reads standard input\n"
    "  OUT.svg        the picture: a file is replaced only once it is complete,\n"
    "                 a FIFO or a device written as drawn; \"-\" writes\n"
    "                 standard output\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n"
    "      --         what follows is a path, even when it starts with '-'\n"
    "\n"
    "Failures go to standard error with the place they arose:\n"
    "  padloom-render: board.pcb:9: expected 11 values on a track line, found 9\n"
    "\n"
    "Exit status: 0 drawn, 1 failed or OUT.svg is BOARD.pcb or standard input's\n"
    "file (OUT.svg left as it was), 64 wrong usage.\n";

int WrongUsage(const std::string& complaint) {
    return padloom::WrongUsage("padloom-render", complaint, UsageLine);
}

// "-" is standard input or output, which the renderer names with an empty path.
std::string RenderPath(const std::string& argument) {
    // main refuses empty arguments, so an empty result can only come from "-". A file really named
    // "-" is reached as "./-", which passes through unchanged.
    return argument == "-" ? std::string() : argument;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the argument loop because help, version and usage errors already write to the
    // streams there.
    PassStandardStreamsUnchanged();
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.empty()) {
            // The renderer would take it for standard input.
            return WrongUsage("an empty path");
        }
        // The empty check above makes argument[0] a real character. After "--" everything lands
        // here, a second "--" included: "-- -a.pcb out.svg" gives the paths "-a.pcb" and
        // "out.svg".
        if (optionsEnded || argument == "-" || argument[0] != '-') {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            // Answers at once, so later arguments go unchecked: "--help --bogus" exits 0, but
            // "--bogus --help" is a usage error.
            Print(stdout, UsageLine);
            Print(stdout, HelpText);
            return ExitDrawn;
        } else if (argument == "--version") {
            Print(stdout, "padloom-render " PADLOOM_VERSION "\n");
            return ExitDrawn;
        } else {
            // Options are matched whole, so short ones cannot be joined: "-hh" ends here.
            return WrongUsage("unknown option '" + argument + "'");
        }
    }
    if (paths.size() != 2) {
        return WrongUsage("expected two paths, found " + std::to_string(paths.size()));
    }
    // A picture over its own board would lose the board: compared as files,
    // so "board.pcb" and "./board.pcb" are one.
    const bool fromInput = paths[0] == "-";
    // The paths still hold "-" here; RenderPath turns it into an empty path only for the render
    // call. With "- out.svg" the question is whether out.svg is the file behind standard input,
    // with "board.pcb -" whether board.pcb is the one behind standard output.
    const bool itself = paths[1] == "-" ? (fromInput ? padloom::StandardStreamsAreOneFile()
                                                     : padloom::IsStandardOutput(paths[0]))
                                        : (fromInput ? padloom::IsStandardInput(paths[1])
                                                     : padloom::SameFile(paths[0], paths[1]));
    // Must be settled before RenderPcbFile is given the output path. The command line itself was
    // well formed, so the status is 1 and not 64.
    if (itself) {
        const std::string board = fromInput ? "(standard input)" : paths[0];
        const std::string picture = paths[1] == "-" ? "(standard output)" : paths[1];
        Print(stderr, "padloom-render: " + picture + ": the same file as " + board +
                          "; the picture would replace the board\n");
        return ExitFailed;
    }
    padloom::ReportFileSizeLimitAsFailure();
    try {
        padloom::RenderPcbFile(RenderPath(paths[0]), RenderPath(paths[1]));
    } catch (const std::exception& failure) {
        // RenderError names its place; anything else (out of memory) is told the same way.
        Print(stderr, std::string("padloom-render: ") + failure.what() + "\n");
        return ExitFailed;
    }
    return ExitDrawn;
}
