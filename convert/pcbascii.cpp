#include "convert/pcbascii.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

namespace {

// The number of decimal digits of a magnitude; lengths have a few.
int DigitCount(std::uint32_t magnitude) {
    if (magnitude < 100) {
        return magnitude < 10 ? 1 : 2;
    }
    if (magnitude < 10000) {
        return magnitude < 1000 ? 3 : 4;
    }
    int count = 5;
    for (std::uint32_t bound = 100000; count < 10 && magnitude >= bound; bound *= 10) {
        ++count;
    }
    return count;
}

// "00" to "99", two digits at a time halve the divisions.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Fills the digits of the magnitude in from the back, ending at end.
void WriteDigitsBefore(char* end, std::uint32_t magnitude) {
    while (magnitude >= 100) {
        end -= 2;
        std::memcpy(end, &DigitPairs[2 * (magnitude % 100)], 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        std::memcpy(end - 2, &DigitPairs[2 * magnitude], 2);
    } else {
        end[-1] = static_cast<char>('0' + magnitude);
    }
}

}  // namespace

void PcbAsciiWriter::WriteValue(double value, std::string_view after) {
    // Nearly every value is a small whole, whose FormatReal text is its
    // FormatInteger text (a negative zero is "0" in both).
    if (value > -2147483648.0 && value < 2147483648.0) {
        const auto whole = static_cast<Integer>(value);
        if (static_cast<double>(whole) == value) {
            WriteInteger(whole, after);
            return;
        }
    }
    // A buffer on the stack spares the copies through the scratch string. The
    // piece stays one WriteText.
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
    // The magnitude in unsigned arithmetic, so -2147483648 has one too.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int digits = DigitCount(magnitude);
    const std::size_t size = (value < 0 ? 1 : 0) + static_cast<std::size_t>(digits) + after.size();
    // Most pieces are formatted where they go, in the writer's buffer.
    if (char* const room = destination_.PieceRoom(size)) {
        char* next = room;
        if (value < 0) {
            *next++ = '-';
        }
        char* const end = next + digits;
        WriteDigitsBefore(end, magnitude);
        // Mostly a single blank: no call to memcpy for that.
        if (after.size() == 1) {
            *end = after[0];
        } else {
            std::copy(after.begin(), after.end(), end);
        }
        destination_.PieceWritten(size);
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
