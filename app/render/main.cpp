#include <iostream>
#include <string>
#include <vector>

#include "render/renderfile.h"

namespace {

constexpr int UsageExit = 64;  // EX_USAGE
constexpr const char* Usage = "usage: padloom-render BOARD.pcb OUT.svg";

int UsageError(const std::string& reason) {
    std::cerr << "padloom-render: " << reason << '\n' << Usage << '\n';
    return UsageExit;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--help") {
            std::cout << Usage << "\n\nDraws the PCB ASCII file BOARD.pcb as an SVG picture in "
                      << "OUT.svg.\nExit status: 0 done, 1 failed (nothing written), 64 usage.\n";
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) {
        return UsageError("expected two paths, found " + std::to_string(paths.size()));
    }
    try {
        padloom::RenderPcbFile(paths[0], paths[1]);
    } catch (const padloom::RenderError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
