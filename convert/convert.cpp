#include "convert/convert.h"

#include <string_view>

#include "convert/conversionstate.h"
#include "convert/fields.h"
#include "convert/keywordscan.h"
#include "convert/pcbascii.h"
#include "convert/rules/arcrule.h"
#include "convert/rules/linerule.h"
#include "convert/rules/packagerule.h"
#include "convert/rules/padrule.h"
#include "convert/rules/rectanglerule.h"
#include "convert/rules/textrule.h"
#include "textio/linereader.h"
#include "textio/textwriter.h"

namespace padloom {
namespace {

// Sends one line through the keyword tests in their fixed order. A converted
// rectangle or text goes on into the later tests with only its rest, so the
// keywords are looked for again on what is left of the line.
void DispatchLine(std::string_view line, ConversionState& state, PcbAsciiWriter& out) {
    unsigned keywords = KeywordsIn(line);
    if (keywords & RectangleKeyword) {
        if (!ApplyRectangleRule(line, state, out)) {
            return;
        }
        keywords = KeywordsIn(line);
    }
    if (keywords & LineKeyword) {
        ApplyLineRule(line, state, out);
        return;
    }
    if (keywords & ArcKeyword) {
        ApplyArcRule(line, state, out);
        return;
    }
    if (keywords & TextKeyword) {
        if (!ApplyTextRule(line, state, out)) {
            return;
        }
        keywords = KeywordsIn(line);
    }
    if (keywords & PadKeyword) {
        ApplyPadRule(line, state, out);
    } else if (state.InComponent && (keywords & PackageKeyword)) {
        ApplyPackageRule(line, state, out);
    } else if (state.InComponent && (keywords & (EndKeyword | ComponentKeyword))) {
        out.WriteEndComponent();
    } else if (keywords & ComponentKeyword) {
        state.InComponent = true;
    }
}

// Everything between opening and closing the two files. False when the
// listing's second line lacks "BEGIN"; nothing has been written then.
bool ConvertLines(LineReader& source, TextWriter& destination) {
    std::string line;  // one buffer for every line, its capacity kept
    source.ReadLine(line);
    source.ReadLine(line);
    if (!ContainsKeyword(line, "BEGIN")) {
        return false;
    }
    PcbAsciiWriter out(destination);
    out.WriteHeader();
    ConversionState state;
    while (!source.AtEnd()) {
        source.ReadLine(line);
        DispatchLine(line, state, out);
    }
    out.WriteFooter();
    return true;
}

// Closing on the way out of a failure: a failing Close must not replace the
// failure that is under way, so its own is dropped. A destination whose
// Close failed is still open and is closed by a second Close.
void CloseAfterFailure(LineReader& source) {
    try {
        source.Close();
    } catch (...) {
    }
}

void CloseAfterFailure(TextWriter& destination) {
    try {
        destination.Close();
    } catch (...) {
        try {
            destination.Close();
        } catch (...) {
        }
    }
}

}  // namespace

void Convert(const std::string& sourcePath, const std::string& destinationPath,
             const TellUser& informUser) {
    LineReader source;
    source.Open(sourcePath);
    TextWriter destination;
    try {
        destination.Create(destinationPath);
    } catch (...) {
        CloseAfterFailure(source);
        throw;
    }
    bool accepted = false;
    try {
        accepted = ConvertLines(source, destination);
    } catch (...) {
        CloseAfterFailure(source);
        CloseAfterFailure(destination);
        throw;
    }
    // A reader's Close ends its use even when it fails; the destination is
    // still to be closed then.
    try {
        source.Close();
    } catch (...) {
        CloseAfterFailure(destination);
        throw;
    }
    try {
        destination.Close();
    } catch (...) {
        CloseAfterFailure(destination);
        throw;
    }
    informUser(accepted ? ConvertedMessage : UnknownFormatMessage);
}

}  // namespace padloom
