#include "convert/rules/linerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

bool ApplyLineRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    std::string_view field;
    TakeFields(line, 2, field);
    double layer;
    if (!MapLayer(ParseInteger(field), layer)) {
        return false;
    }
    out.WriteKindLine(RecordKind::Track, state.InComponent);
    out.WriteLiteral("0 0 ");
    TakeFields(line, 4, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // start x
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // start y
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // end x
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // end y
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // width
    out.WriteValue(layer, " 1 0 0");
    out.EndLine();
    return true;
}

}  // namespace padloom
