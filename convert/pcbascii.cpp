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
    scratch_.assign(1, '$');
    AppendInteger(scratch_, componentNumber);
    destination_.WriteLine(scratch_);
}

void PcbAsciiWriter::WritePadName(Integer padNumber) {
    scratch_.clear();
    AppendInteger(scratch_, padNumber);
    destination_.WriteLine(scratch_);
}

void PcbAsciiWriter::WriteLiteral(std::string_view text) {
    destination_.WriteText(text);
}

void PcbAsciiWriter::WriteValue(double value, std::string_view after) {
    scratch_.clear();
    AppendReal(scratch_, value);
    scratch_.append(after);
    destination_.WriteText(scratch_);
}

void PcbAsciiWriter::WriteInteger(Integer value, std::string_view after) {
    scratch_.clear();
    AppendInteger(scratch_, value);
    scratch_.append(after);
    destination_.WriteText(scratch_);
}

void PcbAsciiWriter::EndLine() {
    destination_.WriteLine();
}

}  // namespace padloom
