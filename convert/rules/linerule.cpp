/*
 * Turns a line into a track record in one pass, with the layer as the gate: nothing is written
 * until it is mapped.
 */
#include "convert/rules/linerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

bool ApplyLineRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    double layer;
    if (!MapLayer(ParseInteger(fields.Take(2)), layer)) {
        return false;
    }
    out.WriteKindLine(RecordKind::Track, state.InComponent);
    out.Literals<TrackLine::Column1, TrackLine::Column2>();
    // Fields 6 to 10 are taken in the order of columns 3 to 7, so each value is written at once;
    // only the layer, taken first, waits for its column.
    out.Value(CutIntegerLength(fields.Take(6)));   // 3: start x
    out.Value(CutIntegerLength(fields.Take(7)));   // 4: start y
    out.Value(CutIntegerLength(fields.Take(8)));   // 5: end x
    out.Value(CutIntegerLength(fields.Take(9)));   // 6: end y
    out.Value(CutIntegerLength(fields.Take(10)));  // 7: width
    out.Value(layer);                              // 8
    out.LastLiterals<TrackLine::Column9, TrackLine::Column10, TrackLine::Column11>();
    return true;
}

}  // namespace padloom
