#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace padloom {

// The records of a PCB ASCII file, one struct per kind. Lengths are in the
// file's units (mils), angles and rotations in degrees counter-clockwise.
// `component` is true for the "C" kinds ("CT", "CA", "CS", "CP").

struct Track {
    bool component = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0;
    double layer = 0;
};

struct Arc {
    bool component = false;
    double x = 0, y = 0;
    double radius = 0;
    double startAngle = 0, endAngle = 0;
    double width = 0;
    double layer = 0;
};

struct Text {
    bool component = false;
    double x = 0, y = 0;
    double height = 0;
    double rotation = 0;
    double layer = 0;
    std::string text;
};

// Shape token: 1 round, 2 rectangle, 3 octagon.
struct Pad {
    bool component = false;
    double x = 0, y = 0;
    double xSize = 0, ySize = 0;
    double shape = 1;
    double holeSize = 0;
    double layer = 0;
    std::string name;
};

struct ComponentStart {
    std::string designator;
    double x = 0, y = 0;
};

// Receives the records in file order. "ENDCOMP" may come without an open
// component, and a component may be left open at the end or by the next
// "COMP": the conversion writes files like that.
class RecordVisitor {
public:
    virtual ~RecordVisitor() = default;
    virtual void VisitTrack(const Track&) {}
    virtual void VisitArc(const Arc&) {}
    virtual void VisitText(const Text&) {}
    virtual void VisitPad(const Pad&) {}
    virtual void VisitComponentStart(const ComponentStart&) {}
    virtual void VisitComponentEnd() {}
};

// The file is not a PCB ASCII file, or a record is cut short. Line() is the
// 1-based line where something else was expected (one past the last line at
// the end of the file); what() says what was expected.
class PcbFormatError : public std::runtime_error {
public:
    PcbFormatError(std::size_t line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    std::size_t Line() const noexcept { return line_; }

private:
    std::size_t line_;
};

// Reads a PCB ASCII file from its header to "ENDPCB" and hands each record to
// the visitor as soon as it is read; nothing after "ENDPCB" is read. Lines end
// with CR LF or LF; tokens are separated by blanks; a number may have "." or ","
// as its decimal mark and an exponent ("12,5", "-0.25", "1E15").
// Raises PcbFormatError, e.g. line 7 "expected 11 values on a track line, found 9".
void ReadPcbRecords(std::istream& in, RecordVisitor& visitor);

// A number token of the file: "12.5", "12,5", "-3", "1E-5" -> its value;
// "", "1.2.3", "1,2.3", "+1", "inf", "nan", "12a" -> false.
bool ParsePcbNumber(std::string_view token, double& value);

}  // namespace padloom
