#include "convert/rules/padrule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"

namespace padloom {

void ApplyPadRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out) {
    std::string_view field;
    out.WriteKindLine(RecordKind::Pad, state.InComponent);
    out.WriteLiteral("0 0 ");
    TakeFields(line, 6, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // x
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // y
    TakeFields(line, 2, field);
    out.WriteInteger(CutIntegerLength(field), " ");  // first size
    TakeFields(line, 1, field);
    out.WriteInteger(CutIntegerLength(field), " 1 ");  // second size
    TakeFields(line, 2, field);
    out.WriteInteger(CutIntegerLength(field), " 0 ");  // third size
    out.WriteValue(PadLayer, " 0 0");
    out.EndLine();
    out.WritePadName(state.PadNumber);
    CountOn(state.PadNumber);
}

}  // namespace padloom
