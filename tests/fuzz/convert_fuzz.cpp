// The whole conversion on arbitrary bytes as a listing. It completes, rejects
// the header, or ends with one of the failure classes; it never crashes, never
// leaks, leaves no file descriptor open and leaves the rounding of the double
// arithmetic as it found it. What it leaves in the destination fits the way it ended.
#include <dirent.h>
#include <fenv.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "convert/convert.h"
#include "textio/failures.h"

namespace {

// A folder of our own for the two files, made for the first input and removed
// at exit. Its name is never freed: the exit handler needs it after the
// function statics are gone.
const std::string& Folder() {
    static const std::string* const folder = [] {
        char pattern[] = "/tmp/padloom-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        const auto* made = new std::string(pattern);
        std::atexit([] {
            std::remove((Folder() + "/listing.txt").c_str());
            std::remove((Folder() + "/board.pcb").c_str());
            rmdir(Folder().c_str());
        });
        return made;
    }();
    return *folder;
}

int OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        std::abort();
    int count = 0;
    while (readdir(dir) != nullptr)
        ++count;
    closedir(dir);
    return count;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}

constexpr std::string_view kHeader = "PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\n";
constexpr std::string_view kFooter = "ENDPCB\r\n";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = Folder();
    const std::string source = folder + "/listing.txt";
    const std::string destination = folder + "/board.pcb";
    WriteFile(source, data, size);

    const int descriptors = OpenDescriptors();
    const int rounding = fegetround();
    std::string told;
    int informed = 0;
    bool failed = false;
    try {
        padloom::Convert(source, destination, [&](const std::string& text) {
            told = text;
            ++informed;
        });
    } catch (const padloom::EConvertError&) {
        failed = true;
    } catch (const padloom::EMathError&) {  // EOverflow, EInvalidOp
        failed = true;
    }
    // An EInOutError, or anything else, is a fault here: both files are ours.
    if (OpenDescriptors() != descriptors)
        std::abort();
    if (fegetround() != rounding)
        std::abort();

    const std::string out = Contents(destination);
    if (failed) {
        if (informed != 0 || !StartsWith(out, kHeader))
            std::abort();
    } else if (told == "File has been converted.") {
        if (informed != 1 || !StartsWith(out, kHeader) || !EndsWith(out, kFooter))
            std::abort();
    } else if (told == "Unkown format of file") {
        if (informed != 1 || !out.empty())
            std::abort();
    } else {
        std::abort();
    }
    return 0;
}
