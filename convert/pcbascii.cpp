#include "convert/pcbascii.h"

#include "textio/numbers.h"

namespace padloom {

void PcbAsciiWriter::WriteHeader() {
    destination_.WriteLine("PCB FILE 6 VERSION 1.10");
    destination_.WriteLine("0 0 0 0 0 0 0 0 0 0");
}

void PcbAsciiWriter::WriteFooter() {
    destination_.WriteLine("ENDPCB");
}

void PcbAsciiWriter::WriteEndComponent() {
    destination_.WriteLine("ENDCOMP");
}

void PcbAsciiWriter::WriteKindLine(RecordKind kind, bool inComponent) {
    const char line[2] = {inComponent ? 'C' : 'F', static_cast<char>(kind)};
    destination_.WriteLine(std::string_view(line, 2));
}

void PcbAsciiWriter::WriteLine(std::string_view text) {
    destination_.WriteLine(text);
}

void PcbAsciiWriter::WriteDesignator(Integer componentNumber) {
    char text[1 + IntegerTextCapacity];
    text[0] = '$';
    const char* const end = FormatIntegerInto(text + 1, componentNumber);
    destination_.WriteLine(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void PcbAsciiWriter::WritePadName(Integer padNumber) {
    char text[IntegerTextCapacity];
    const char* const end = FormatIntegerInto(text, padNumber);
    destination_.WriteLine(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// A number token goes straight into the destination's buffer where its
// longest text and the blank fit, else through WriteText; the piece stays one.
void PcbAsciiWriter::Value(double value) {
    char* const room = destination_.PieceRoom(RealTextCapacity + 1);
    char text[RealTextCapacity + 1];
    char* const first = room != nullptr ? room : text;
    char* end = FormatRealInto(first, value);
    *end++ = ' ';
    const auto size = static_cast<std::size_t>(end - first);
    if (room != nullptr) {
        destination_.PieceWritten(size);
    } else {
        destination_.WriteText(std::string_view(text, size));
    }
}

void PcbAsciiWriter::Value(Integer value) {
    char* const room = destination_.PieceRoom(IntegerTextCapacity + 1);
    char text[IntegerTextCapacity + 1];
    char* const first = room != nullptr ? room : text;
    char* end = FormatIntegerInto(first, value);
    *end++ = ' ';
    const auto size = static_cast<std::size_t>(end - first);
    if (room != nullptr) {
        destination_.PieceWritten(size);
    } else {
        destination_.WriteText(std::string_view(text, size));
    }
}

}  // namespace padloom
