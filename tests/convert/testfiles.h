#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "convert/pcbascii.h"
#include "tests/support/tempfolder.h"
#include "textio/failures.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom::testing {

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() : path_(MakeTemporaryFolder("padloom-")) {
        if (path_.empty()) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
    }
    ~TempFolder() { RemoveTemporaryFolder(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A listing line: every field followed by its tab, then the text after the last tab.
//   Record({"Linie", "16"}, "x") -> "Linie\t16\tx"
inline std::string Record(std::initializer_list<std::string_view> fields,
                          std::string_view rest = {}) {
    std::string line;
    for (std::string_view field : fields) {
        line.append(field);
        line.push_back('\t');
    }
    line.append(rest);
    return line;
}

// Whether a file is still held open by a reader or a writer of this program:
// a reader can open the file only when no writer holds it, and a writer can
// create it only when no reader or writer holds it.
inline bool HeldOpen(const std::string& path, bool byWriter) {
    try {
        if (byWriter) {
            LineReader reader;
            reader.Open(path);
            reader.Close();
        } else {
            TextWriter writer;
            writer.Create(path);
            writer.Close();
        }
    } catch (const EInOutError& failure) {
        return failure.Code() == 32;
    }
    return false;
}

// A PCB ASCII writer on a file of its own; Bytes() closes it and gives what it holds.
class RuleOutput {
public:
    RuleOutput() : path_(folder_.File("out.pcb")) { writer_.Create(path_); }
    PcbAsciiWriter& Out() { return out_; }
    std::string Bytes() {
        writer_.Close();
        return ReadBytes(path_);
    }

private:
    TempFolder folder_;
    std::string path_;
    TextWriter writer_;
    PcbAsciiWriter out_{writer_};
};

// Runs the action and gives the message of the failure of type Failure that it
// raises; records a test failure when it raises none.
template <class Failure, class Action>
std::string FailureMessage(Action&& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.Message();
    }
    ADD_FAILURE() << "no failure raised";
    return {};
}

}  // namespace padloom::testing
