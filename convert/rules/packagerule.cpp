#include "convert/rules/packagerule.h"

#include "convert/fields.h"
#include "convert/rules/values.h"
#include "textio/numbers.h"

namespace padloom {

void ApplyPackageRule(std::string_view& line, ConversionState& state, PcbAsciiWriter& out) {
    std::string_view field;
    CountOn(state.ComponentNumber);
    out.WriteLine("COMP");
    TakeFields(line, 5, field);
    out.WriteDesignator(state.ComponentNumber);
    out.WriteLiteral("0 0 ");
    TakeFields(line, 1, field);
    const Integer x = CutIntegerLength(field);
    out.WriteInteger(x, " ");
    TakeFields(line, 1, field);
    const Integer y = CutIntegerLength(field);
    out.WriteInteger(y, " 1 1 0 0 0 0 0 0.000 1 1");
    out.EndLine();
    TakeFields(line, 4, field);
    const double rotation = Rotation(ParseReal(field));
    // Two string records alike, each with an empty string.
    for (int i = 0; i < 2; ++i) {
        out.WriteLine("CS");
        out.WriteLiteral("0 0 ");
        out.WriteInteger(x, " ");
        out.WriteInteger(y, " 60 ");
        out.WriteValue(rotation, " 0 1 17 0 0 0 0 8 1");
        out.EndLine();
        out.WriteLine();
    }
}

}  // namespace padloom
