#include "convert/rules/arcrule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

bool ApplyArcRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    double layer;
    if (!MapLayer(ParseInteger(fields.Take(2)), layer)) {
        return false;
    }
    out.WriteKindLine(RecordKind::Arc, state.InComponent);
    out.Literals<ArcLine::Column1, ArcLine::Column2>();
    out.Value(CutIntegerLength(fields.Take(6)));  // 3: centre x
    out.Value(CutIntegerLength(fields.Take(7)));  // 4: centre y
    out.Value(CutIntegerLength(fields.Take(8)));  // 5: radius
    // The width is read before the angles and written after them.
    const Integer width = CutIntegerLength(fields.Take(9));
    out.Value(Angle(ParseReal(fields.Take(11))));  // 6: first angle
    out.Value(Angle(ParseReal(fields.Take(12))));  // 7: second angle
    out.Value(width);                              // 8
    out.Value(layer);                              // 9
    out.LastLiterals<ArcLine::Column10, ArcLine::Column11>();
    return true;
}

}  // namespace padloom
