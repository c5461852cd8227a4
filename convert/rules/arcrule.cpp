#include "convert/rules/arcrule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

bool ApplyArcRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    std::string_view field;
    TakeFields(line, 2, field);
    double layer;
    if (!MapLayer(ParseInteger(field), layer)) {
        return false;
    }
    out.WriteKindLine(RecordKind::Arc, state.InComponent);
    out.WriteLiteral("0 0 ");
    TakeFields(line, 4, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // centre x
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // centre y
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // radius
    TakeFields(line, 1, field);
    const Integer width = CutIntegerLength(field);
    TakeFields(line, 2, field);
    out.WriteValue(Angle(ParseReal(field)), " ");  // first angle
    TakeFields(line, 1, field);
    out.WriteValue(Angle(ParseReal(field)), " ");  // second angle
    out.WriteInteger(width, " ");
    out.WriteValue(layer, " 0 0");
    out.EndLine();
    return true;
}

}  // namespace padloom
