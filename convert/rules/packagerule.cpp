/*
 * Writes the opening of a component block from one package line, part by part as its fields are
 * read. The place is read once and reused, so the component's own line and both string records
 * carry the same x and y.
 */
#include "convert/rules/packagerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {
namespace {

// One of the component's two string records, with an empty string.
void WriteComponentString(Integer x, Integer y, double rotation, PcbAsciiWriter& out) {
    out.WriteKindLine(RecordKind::String, true);
    out.Literals<StringLine::Column1, StringLine::Column2>();
    out.Value(x);  // 3
    out.Value(y);  // 4
    out.Literal(StringLine::ComponentHeight);
    out.Value(rotation);  // 6
    out.Literals<StringLine::Column7, StringLine::Column8, StringLine::ComponentLayer>();
    out.StringLineTail();  // 10-15
    out.WriteLine();
}

}  // namespace

void ApplyPackageRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out) {
    FieldCursor fields(line);
    // Counted before any field is read, so a package whose field fails has still used up its
    // number.
    CountOn(state.ComponentNumber);
    out.WriteComponentStart();
    out.WriteDesignator(state.ComponentNumber);
    out.Literals<ComponentLine::Column1, ComponentLine::Column2>();
    const Integer x = CutIntegerLength(fields.Take(6));
    out.Value(x);  // 3
    const Integer y = CutIntegerLength(fields.Take(7));
    out.Value(y);  // 4
    out.LastLiterals<ComponentLine::Column5, ComponentLine::Column6, ComponentLine::Column7,
                     ComponentLine::Column8, ComponentLine::Column9, ComponentLine::Column10,
                     ComponentLine::Column11, ComponentLine::Rotation,  // 12
                     ComponentLine::Column13, ComponentLine::Column14>();
    // Read only after the values line is complete: if field 11 fails, that line stands and neither
    // string record is begun.
    const double rotation = Rotation(ParseReal(fields.Take(11)));
    WriteComponentString(x, y, rotation, out);
    WriteComponentString(x, y, rotation, out);
}

}  // namespace padloom
