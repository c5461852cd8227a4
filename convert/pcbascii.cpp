#include "convert/pcbascii.h"

#include <algorithm>
#include <cstdint>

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
    // Most tokens of the file pass through here: a buffer on the stack spares
    // the copies through the scratch string. The piece stays one WriteText.
    constexpr std::size_t AfterCapacity = 32;
    if (after.size() <= AfterCapacity) {
        char text[RealTextCapacity + AfterCapacity];
        char* end = FormatRealInto(text, value);
        end = std::copy(after.begin(), after.end(), end);
        destination_.WriteText(std::string_view(text, static_cast<std::size_t>(end - text)));
        return;
    }
    scratch_.clear();
    AppendReal(scratch_, value);
    scratch_.append(after);
    destination_.WriteText(scratch_);
}

void PcbAsciiWriter::WriteInteger(Integer value, std::string_view after) {
    // As WriteValue: one piece from a buffer on the stack, digits from the back.
    constexpr std::size_t AfterCapacity = 32;
    if (after.size() <= AfterCapacity) {
        constexpr std::size_t DigitsCapacity = 11;  // "-2147483648"
        char text[DigitsCapacity + AfterCapacity];
        char* first = text + DigitsCapacity;
        // The magnitude in unsigned arithmetic, so -2147483648 has one too.
        std::uint32_t magnitude =
            value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        do {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) {
            *--first = '-';
        }
        char* const end = std::copy(after.begin(), after.end(), text + DigitsCapacity);
        destination_.WriteText(std::string_view(first, static_cast<std::size_t>(end - first)));
        return;
    }
    scratch_.clear();
    AppendInteger(scratch_, value);
    scratch_.append(after);
    destination_.WriteText(scratch_);
}

void PcbAsciiWriter::EndLine() {
    destination_.WriteLine();
}

}  // namespace padloom
