#include "convert/rules/packagerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

// One of the component's two string records, with an empty string.
void WriteComponentString(Integer x, Integer y, double rotation, PcbAsciiWriter& out) {
    out.WriteKindLine(RecordKind::String, true);
    out.Literal(StringLine::Column1);
    out.Literal(StringLine::Column2);
    out.Value(x);  // 3
    out.Value(y);  // 4
    out.Literal(StringLine::ComponentHeight);
    out.Value(rotation);  // 6
    out.Literal(StringLine::Column7);
    out.Literal(StringLine::Column8);
    out.Literal(StringLine::ComponentLayer);
    out.StringLineTail();  // 10-15
    out.WriteLine();
}

}  // namespace

void ApplyPackageRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    CountOn(state.ComponentNumber);
    out.WriteLine("COMP");
    out.WriteDesignator(state.ComponentNumber);
    out.Literal(ComponentLine::Column1);
    out.Literal(ComponentLine::Column2);
    const Integer x = CutIntegerLength(fields.Take(6));
    out.Value(x);  // 3
    const Integer y = CutIntegerLength(fields.Take(7));
    out.Value(y);  // 4
    out.Literal(ComponentLine::Column5);
    out.Literal(ComponentLine::Column6);
    out.Literal(ComponentLine::Column7);
    out.Literal(ComponentLine::Column8);
    out.Literal(ComponentLine::Column9);
    out.Literal(ComponentLine::Column10);
    out.Literal(ComponentLine::Column11);
    out.Literal(ComponentLine::Rotation);  // 12
    out.Literal(ComponentLine::Column13);
    out.LastLiteral(ComponentLine::Column14);
    const double rotation = Rotation(ParseReal(fields.Take(11)));
    WriteComponentString(x, y, rotation, out);
    WriteComponentString(x, y, rotation, out);
}

}  // namespace padloom
