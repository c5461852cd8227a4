/*
 * Writes one pad record as a kind line, twelve values and a name line. Fields are taken in rising
 * order while the columns are being written, so the order of the calls fixes both.
 */
#include "convert/rules/padrule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"

namespace padloom {

void ApplyPadRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    out.WriteKindLine(RecordKind::Pad, state.InComponent);
    out.Literals<PadLine::Column1, PadLine::Column2>();
    out.Value(CutIntegerLength(fields.Take(6)));   // 3: x
    out.Value(CutIntegerLength(fields.Take(7)));   // 4: y
    out.Value(CutIntegerLength(fields.Take(9)));   // 5: first size
    out.Value(CutIntegerLength(fields.Take(10)));  // 6: second size
    out.Literal(PadLine::Column7);
    out.Value(CutIntegerLength(fields.Take(12)));  // 8: third size
    out.LastLiterals<PadLine::Column9, PadLine::Column10, PadLine::Column11, PadLine::Column12>();
    out.WritePadName(state.PadNumber);
    // Counted on only after the name is written: this pad keeps the current number, and a line
    // that failed earlier uses none up.
    CountOn(state.PadNumber);
}

}  // namespace padloom
