/*
 * Draws a rectangle as four tracks of one width and layer. The layer is looked up first and
 * decides whether the line is used at all; then corner and extents are converted, and only then
 * does WriteTrack run once for each side, every track starting where the one before ended.
 */
#include "convert/rules/rectanglerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

void WriteTrack(double x1, double y1, double x2, double y2, double layer, bool inComponent,
                PcbAsciiWriter& out) {
    out.WriteKindLine(RecordKind::Track, inComponent);
    out.Literals<TrackLine::Column1, TrackLine::Column2>();
    out.Value(x1);                   // 3
    out.Value(y1);                   // 4
    out.Value(x2);                   // 5
    out.Value(y2);                   // 6
    out.Value(RectangleTrackWidth);  // 7
    out.Value(layer);                // 8
    out.LastLiterals<TrackLine::Column9, TrackLine::Column10, TrackLine::Column11>();
}

}  // namespace

bool ApplyRectangleRule(std::string_view& line, const ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    double layer;
    if (!MapLayer(ParseInteger(fields.Take(2)), layer)) {
        return false;
    }
    const double x = CutLength(ParseReal(fields.Take(6)));
    const double y = CutLength(ParseReal(fields.Take(7)));
    // The extents are rounded while the corner above is cut, so the same 126 gives 4 as a corner
    // but 5 as an extent.
    const double w = RoundedLength(IntegerValue(fields.Take(8)));
    const double h = RoundedLength(IntegerValue(fields.Take(9)));

    // Each corner sum is formed anew where it is written.
    const bool c = state.InComponent;
    WriteTrack(x, y, x, Sum(y, h), layer, c, out);
    WriteTrack(x, Sum(y, h), Sum(x, w), Sum(y, h), layer, c, out);
    WriteTrack(Sum(x, w), Sum(y, h), Sum(x, w), y, layer, c, out);
    // Ends on x and y themselves, not on a sum taken back, so the outline closes exactly on its
    // first corner.
    WriteTrack(Sum(x, w), y, x, y, layer, c, out);
    return true;
}

}  // namespace padloom
