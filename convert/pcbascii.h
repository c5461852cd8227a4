#pragma once

#include <string>
#include <string_view>

#include "textio/extended.h"
#include "textio/textwriter.h"

namespace padloom {

// The record letters of the PCB ASCII file; the kind line puts "F" (free) or
// "C" (component) in front: "FT", "CA", "FS", "CP".
enum class RecordKind : char { Track = 'T', Arc = 'A', String = 'S', Pad = 'P' };

// Writes the lines of a PCB ASCII file onto a TextWriter. A values line is
// written in pieces (WriteLiteral, WriteValue, WriteInteger) and ended with
// EndLine, so that a failure half-way leaves exactly the pieces before it.
// Numbers are formatted into one reused scratch string: no allocation per
// value once the scratch has grown.
class PcbAsciiWriter {
public:
    explicit PcbAsciiWriter(TextWriter& destination) : destination_(destination) {}

    // "PCB FILE 6 VERSION 1.10" and the line of ten zeros.
    void WriteHeader();
    // "ENDPCB".
    void WriteFooter();
    // "ENDCOMP".
    void WriteEndComponent();
    // "FT" / "CT", "FA" / "CA", ... as a line of its own.
    void WriteKindLine(RecordKind kind, bool inComponent);
    // A whole line: "COMP", a string record's string, an empty line.
    void WriteLine(std::string_view text = {});
    // "$" and the component number, as a line of its own.
    void WriteDesignator(Integer componentNumber);
    // The pad's name, its number, as a line of its own.
    void WritePadName(Integer padNumber);

    // Pieces of a values line.
    void WriteLiteral(std::string_view text);
    // A length, angle, rotation or layer in FormatReal's form, then `after`.
    void WriteValue(double value, std::string_view after = {});
    // A whole number in FormatInteger's form, then `after`.
    void WriteInteger(Integer value, std::string_view after = {});
    // Ends the values line under way.
    void EndLine();

private:
    TextWriter& destination_;
    std::string scratch_;
};

}  // namespace padloom
