#include "convert/rules/rectanglerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

void WriteTrack(double x1, double y1, double x2, double y2, double layer, bool inComponent,
                PcbAsciiWriter& out) {
    out.WriteKindLine(RecordKind::Track, inComponent);
    out.WriteLiteral("0 0 ");
    out.WriteValue(x1, " ");
    out.WriteValue(y1, " ");
    out.WriteValue(x2, " ");
    out.WriteValue(y2, " ");
    out.WriteInteger(6, " ");
    out.WriteValue(layer, " 1 0 0");
    out.EndLine();
}

}  // namespace

bool ApplyRectangleRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    std::string_view field;
    TakeFields(line, 2, field);
    double layer;
    if (!MapLayer(ParseInteger(field), layer)) {
        return false;
    }
    TakeFields(line, 4, field);
    const double x = CutLength(ParseReal(field));
    TakeFields(line, 1, field);
    const double y = CutLength(ParseReal(field));
    TakeFields(line, 1, field);
    const double w = RoundedLength(IntegerValue(field));
    TakeFields(line, 1, field);
    const double h = RoundedLength(IntegerValue(field));

    // Each corner sum is formed anew where it is written.
    const bool c = state.InComponent;
    WriteTrack(x, y, x, Sum(y, h), layer, c, out);
    WriteTrack(x, Sum(y, h), Sum(x, w), Sum(y, h), layer, c, out);
    WriteTrack(Sum(x, w), Sum(y, h), Sum(x, w), y, layer, c, out);
    WriteTrack(Sum(x, w), y, x, y, layer, c, out);
    return true;
}

}  // namespace padloom
