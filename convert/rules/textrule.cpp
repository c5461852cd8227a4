/*
 * Turns one text line into a string record of kind line, values line and string line. The layer
 * decides first whether the line is used; the other fields are then taken in rising order, which
 * is not quite the order the record needs.
 */
#include "convert/rules/textrule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

bool ApplyTextRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    double layer;
    if (!MapLayer(ParseInteger(fields.Take(2)), layer)) {
        return false;
    }
    out.WriteKindLine(RecordKind::String, state.InComponent);
    // The place is read, and the string taken, before the values line begins.
    const double x = CutLength(ParseReal(fields.Take(6)));
    const double y = CutLength(ParseReal(fields.Take(7)));
    // Field 8 comes before height and rotation in the listing but after them in the record, so it
    // is held as a view until the values line is complete.
    const std::string_view text = fields.Take(8);
    out.Literals<StringLine::Column1, StringLine::Column2>();
    out.Value(x);                                     // 3
    out.Value(y);                                     // 4
    out.Value(CutIntegerLength(fields.Take(9)));      // 5: height
    out.Value(Rotation(ParseReal(fields.Take(17))));  // 6: rotation
    out.Literals<StringLine::Column7, StringLine::Column8>();
    out.Value(layer);      // 9
    out.StringLineTail();  // 10-15
    out.WriteLine(text);
    return true;
}

}  // namespace padloom
