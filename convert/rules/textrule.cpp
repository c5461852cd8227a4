#include "convert/rules/textrule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

bool ApplyTextRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    std::string_view field;
    TakeFields(line, 2, field);
    double layer;
    if (!MapLayer(ParseInteger(field), layer)) {
        return false;
    }
    out.WriteKindLine(RecordKind::String, state.InComponent);
    TakeFields(line, 4, field);
    const double x = CutLength(ParseReal(field));
    TakeFields(line, 1, field);
    const double y = CutLength(ParseReal(field));
    std::string_view text;
    TakeFields(line, 1, text);
    out.WriteLiteral("0 0 ");
    out.WriteValue(x, " ");
    out.WriteValue(y, " ");
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // height
    TakeFields(line, 8, field);
    out.WriteValue(Rotation(ParseReal(field)), " ");
    out.WriteLiteral("0 1 ");
    out.WriteValue(layer, " 0 0 0 0 8 1");
    out.EndLine();
    out.WriteLine(text);
    return true;
}

}  // namespace padloom
