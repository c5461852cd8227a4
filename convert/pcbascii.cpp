/*
 * Writes the fixed lines and short text lines of a PCB ASCII file to the destination, in the order
 * of the calls; a component's start and end also raise the record count, which header, footer and
 * designator leave alone.
 */
#include "convert/pcbascii.h"

#include <algorithm>

namespace padloom {

void PcbAsciiWriter::WriteHeader() {
    destination_.WriteLine("PCB FILE 6 VERSION 1.10");
    destination_.WriteLine("0 0 0 0 0 0 0 0 0 0");
}

void PcbAsciiWriter::WriteFooter() {
    destination_.WriteLine("ENDPCB");
}

void PcbAsciiWriter::WriteEndComponent() {
    ++records_;
    destination_.WriteLine("ENDCOMP");
}

void PcbAsciiWriter::WriteComponentStart() {
    ++records_;
    WriteLine("COMP");
}

void PcbAsciiWriter::WriteLine(std::string_view text) {
    // A string record's string is short: one piece straight into the buffer.
    const std::size_t size = text.size() + TextWriter::LineEnd.size();
    // The line end counts towards the limit, as it shares the piece with the text; PieceRoom is
    // never asked for more than PieceSlack bytes.
    if (size > TextWriter::PieceSlack) {
        destination_.WriteLine(text);
        return;
    }
    char* const room = destination_.PieceRoom(size);
    std::copy_n(text.data(), text.size(), room);  // an empty text may have no data
    std::memcpy(room + text.size(), TextWriter::LineEnd.data(), TextWriter::LineEnd.size());
    destination_.PieceWritten(size);
}

void PcbAsciiWriter::WriteDesignator(Integer componentNumber) {
    // One byte for the '$', the rest for the number's digits and sign; the returned end gives the
    // length, so no terminator is needed.
    char text[1 + IntegerTextCapacity];
    text[0] = '$';
    const char* const end = FormatIntegerInto(text + 1, componentNumber);
    destination_.WriteLine(std::string_view(text, static_cast<std::size_t>(end - text)));
}

}  // namespace padloom
