#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/arithmetic/extended.h"
#include "textio/numbers.h"
#include "textio/textwriter.h"

namespace padloom {

// The record letters of the PCB ASCII file; the kind line puts "F" (free) or
// "C" (component) in front: "FT", "CA", "FS", "CP".
enum class RecordKind : char { Track = 'T', Arc = 'A', String = 'S', Pad = 'P' };

// The literal columns of the values line of each record, by column number
// (the first column is 1); the other columns hold the record's values.
struct TrackLine {  // "FT" / "CT": 3-6 the ends, 7 width, 8 layer
    static constexpr std::string_view Column1 = "0";
    static constexpr std::string_view Column2 = "0";
    static constexpr std::string_view Column9 = "1";
    static constexpr std::string_view Column10 = "0";
    static constexpr std::string_view Column11 = "0";
};
struct ArcLine {  // "FA" / "CA": 3-4 centre, 5 radius, 6-7 angles, 8 width, 9 layer
    static constexpr std::string_view Column1 = "0";
    static constexpr std::string_view Column2 = "0";
    static constexpr std::string_view Column10 = "0";
    static constexpr std::string_view Column11 = "0";
};
struct StringLine {  // "FS" / "CS": 3-4 place, 5 height, 6 rotation, 9 layer
    static constexpr std::string_view Column1 = "0";
    static constexpr std::string_view Column2 = "0";
    static constexpr std::string_view Column7 = "0";
    static constexpr std::string_view Column8 = "1";
    static constexpr std::string_view Column10 = "0";
    static constexpr std::string_view Column11 = "0";
    static constexpr std::string_view Column12 = "0";
    static constexpr std::string_view Column13 = "0";
    static constexpr std::string_view Column14 = "8";
    static constexpr std::string_view Column15 = "1";
    // A component's two strings have these in columns 5 and 9.
    static constexpr std::string_view ComponentHeight = "60";
    static constexpr std::string_view ComponentLayer = "17";
};
struct PadLine {  // "FP" / "CP": 3-4 place, 5, 6 and 8 sizes
    static constexpr std::string_view Column1 = "0";
    static constexpr std::string_view Column2 = "0";
    static constexpr std::string_view Column7 = "1";
    static constexpr std::string_view Column9 = "0";
    static constexpr std::string_view Column10 = "34";  // the layer, every pad's
    static constexpr std::string_view Column11 = "0";
    static constexpr std::string_view Column12 = "0";
};
struct ComponentLine {  // after "COMP" and the designator: 3-4 place
    static constexpr std::string_view Column1 = "0";
    static constexpr std::string_view Column2 = "0";
    static constexpr std::string_view Column5 = "1";
    static constexpr std::string_view Column6 = "1";
    static constexpr std::string_view Column7 = "0";
    static constexpr std::string_view Column8 = "0";
    static constexpr std::string_view Column9 = "0";
    static constexpr std::string_view Column10 = "0";
    static constexpr std::string_view Column11 = "0";
    // Where the strings have their rotation, the component's own line has this.
    static constexpr std::string_view Rotation = "0.000";
    static constexpr std::string_view Column13 = "1";
    static constexpr std::string_view Column14 = "1";
};

// The text of literal columns in a row, each with its blank, or the last
// with the line end where the run ends the line; made once, when compiled.
template <bool EndsLine, const std::string_view&... Tokens>
struct LiteralRun {
    static constexpr std::size_t Size =
        ((Tokens.size() + 1) + ...) + (EndsLine ? TextWriter::LineEnd.size() - 1 : 0);
    static constexpr std::array<char, Size> Text = [] {
        std::array<char, Size> text{};
        std::size_t at = 0;
        ((std::copy(Tokens.begin(), Tokens.end(), text.begin() + at), at += Tokens.size(),
          text[at++] = ' '),
         ...);
        if (EndsLine) {
            std::copy(TextWriter::LineEnd.begin(), TextWriter::LineEnd.end(),
                      text.begin() + at - 1);
        }
        return text;
    }();
};

// Writes the lines of a PCB ASCII file onto a TextWriter. A values line is
// written token by token in column order, each token with the one blank after
// it, the last one with the line end instead: a failure between two tokens
// leaves every token before it, and its blank, in the destination. Each
// token goes straight into the destination's buffer as one piece.
class PcbAsciiWriter {
public:
    explicit PcbAsciiWriter(TextWriter& destination) : destination_(destination) {}

    // "PCB FILE 6 VERSION 1.10" and the line of ten zeros.
    void WriteHeader();
    // "ENDPCB".
    void WriteFooter();
    // "ENDCOMP".
    void WriteEndComponent();
    // "COMP", which opens a component's record.
    void WriteComponentStart();
    // "FT" / "CT", "FA" / "CA", ... as a line of its own.
    void WriteKindLine(RecordKind kind, bool inComponent) {
        ++records_;
        char* const room = destination_.PieceRoom(2 + TextWriter::LineEnd.size());
        room[0] = inComponent ? 'C' : 'F';
        room[1] = static_cast<char>(kind);
        std::memcpy(room + 2, TextWriter::LineEnd.data(), TextWriter::LineEnd.size());
        destination_.PieceWritten(2 + TextWriter::LineEnd.size());
    }
    // A whole line: a string record's string, an empty line.
    void WriteLine(std::string_view text = {});
    // "$" and the component number, as a line of its own.
    void WriteDesignator(Integer componentNumber);
    // The pad's name, its number, as a line of its own.
    void WritePadName(Integer padNumber) {
        constexpr std::size_t Room = IntegerTextCapacity + TextWriter::LineEnd.size();
        char* const room = destination_.PieceRoom(Room);
        char* const end = FormatIntegerInto(room, padNumber);
        std::memcpy(end, TextWriter::LineEnd.data(), TextWriter::LineEnd.size());
        destination_.PieceWritten(static_cast<std::size_t>(end - room) +
                                  TextWriter::LineEnd.size());
    }

    // Tokens of a values line, each followed by one blank.
    // A length, angle, rotation or layer in FormatReal's form.
    void Value(double value) { NumberToken<RealTextCapacity, double, FormatRealInto>(value); }
    // A whole number in FormatInteger's form.
    void Value(Integer value) {
        NumberToken<IntegerTextCapacity, Integer, FormatIntegerInto>(value);
    }
    // A literal column, as it stands.
    void Literal(std::string_view token) {
        char* const room = destination_.PieceRoom(token.size() + 1);
        std::memcpy(room, token.data(), token.size());
        room[token.size()] = ' ';
        destination_.PieceWritten(token.size() + 1);
    }
    // Literal columns in a row, each with its blank, as one piece: a full
    // block passed on there, the only failure, leaves the same bytes wherever
    // in the run the block fills.
    template <const std::string_view&... Tokens>
    void Literals() {
        Piece(LiteralRun<false, Tokens...>::Text);
    }
    // Literal columns that end the line, the last with the line end instead
    // of its blank; one piece as with Literals.
    template <const std::string_view&... Tokens>
    void LastLiterals() {
        Piece(LiteralRun<true, Tokens...>::Text);
    }
    // The line's last token, always a literal column, and the line end.
    void LastLiteral(std::string_view token) {
        char* const room = destination_.PieceRoom(token.size() + TextWriter::LineEnd.size());
        std::memcpy(room, token.data(), token.size());
        std::memcpy(room + token.size(), TextWriter::LineEnd.data(), TextWriter::LineEnd.size());
        destination_.PieceWritten(token.size() + TextWriter::LineEnd.size());
    }
    // Columns 10 to 15 of a string record, the same in every one, and the line end.
    void StringLineTail() {
        LastLiterals<StringLine::Column10, StringLine::Column11, StringLine::Column12,
                     StringLine::Column13, StringLine::Column14, StringLine::Column15>();
    }

    // The records begun so far: each kind line, "COMP" and "ENDCOMP" begins one.
    std::uint64_t Records() const { return records_; }

private:
    // The text straight into the destination's buffer as one piece.
    template <std::size_t Size>
    void Piece(const std::array<char, Size>& text) {
        static_assert(Size <= TextWriter::PieceSlack);
        char* const room = destination_.PieceRoom(Size);
        std::memcpy(room, text.data(), Size);
        destination_.PieceWritten(Size);
    }
    // A number token goes straight into the destination's buffer, with room
    // for its longest text and the blank; the piece stays one.
    template <std::size_t Capacity, class Number, char* (*Format)(char*, Number)>
    void NumberToken(Number value) {
        static_assert(Capacity + 1 <= TextWriter::PieceSlack);
        char* const room = destination_.PieceRoom(Capacity + 1);
        char* const end = Format(room, value);
        *end = ' ';
        destination_.PieceWritten(static_cast<std::size_t>(end + 1 - room));
    }

    TextWriter& destination_;
    std::uint64_t records_ = 0;
};

}  // namespace padloom
