#include "convert/pcbascii.h"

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
    if (char* const room = destination_.PieceRoom(2 + TextWriter::LineEnd.size())) {
        std::memcpy(room, line, 2);
        std::memcpy(room + 2, TextWriter::LineEnd.data(), TextWriter::LineEnd.size());
        destination_.PieceWritten(2 + TextWriter::LineEnd.size());
        return;
    }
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

}  // namespace padloom
