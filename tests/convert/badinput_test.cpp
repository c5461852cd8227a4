// Bad listings through Convert: each must end with "File has been converted.",
// with "Unkown format of file", or with the failure its last record gives, at
// that record's line, never with a crash or a hang.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversionreport.h"
#include "convert/convert.h"
#include "tests/convert/conversionrun.h"
#include "tests/convert/decimalmarkscope.h"
#include "tests/convert/testfiles.h"

namespace padloom {
namespace {

using testing::DecimalMarkScope;
using testing::Footer;
using testing::Header;
using testing::KindOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string Begin = "Board\r\nBEGIN\r\n";
const std::string Component = "Bauteil\r\n";

enum class Ending { Converted, Rejected, Failed, Any };

struct Expected {
    Ending ending = Ending::Converted;
    std::string message;  // for Failed
};

Expected Converted() {
    return {Ending::Converted, {}};
}
Expected Rejected() {
    return {Ending::Rejected, {}};
}
Expected Failed(std::string message) {
    return {Ending::Failed, std::move(message)};
}
Expected AnyEnding() {
    return {Ending::Any, {}};
}

// The number of the listing's last line: an LF ends a line, and a last line
// without one counts too.
std::uint64_t LastLine(std::string_view listing) {
    std::uint64_t count = 0;
    for (char c : listing)
        count += c == '\n';
    if (!listing.empty() && listing.back() != '\n')
        ++count;
    return count;
}

// The last line's text as the conversion keeps it for a failure: without its
// line end, cut like a passed-over line.
std::string LastLineText(std::string_view listing) {
    if (!listing.empty() && listing.back() == '\n')
        listing.remove_suffix(1);
    if (!listing.empty() && listing.back() == '\r')
        listing.remove_suffix(1);
    const std::size_t start = listing.rfind('\n');
    listing.remove_prefix(start == std::string_view::npos ? 0 : start + 1);
    return std::string(listing.substr(0, ConversionReport::PassedOverTextKept));
}

std::string KindFor(const std::string& message) {
    if (message == "Floating point overflow")
        return "EOverflow";
    if (message == "Invalid floating point operation")
        return "EInvalidOp";
    return "EConvertError";
}

// Converts the listing and checks its ending; gives the destination's bytes.
std::string Check(const std::string& name, const std::string& listing, const Expected& expected) {
    SCOPED_TRACE(name);
    DecimalMarkScope point('.');
    TempFolder folder;
    const std::string source = folder.File("listing.txt");
    const std::string destination = folder.File("board.pcb");
    WriteBytes(source, listing);
    std::vector<std::string> shown;
    ConversionReport report;
    std::string kind;
    std::string message;
    try {
        Convert(
            source, destination, [&](const std::string& text) { shown.push_back(text); }, report);
    } catch (const Exception& failure) {
        kind = KindOf(failure);
        message = failure.Message();
    }
    Ending ending = expected.ending;
    if (ending == Ending::Any) {
        if (kind.empty()) {
            EXPECT_TRUE(shown == std::vector<std::string>{ConvertedMessage} ||
                        shown == std::vector<std::string>{UnknownFormatMessage});
            return ReadBytes(destination);
        }
        static const std::regex failureMessage(
            "'.*' is not a valid (integer|floating point) value|Floating point "
            "overflow|Invalid floating point operation");
        EXPECT_TRUE(kind == "EConvertError" || kind == "EOverflow" || kind == "EInvalidOp")
            << kind << ": " << message;
        EXPECT_TRUE(std::regex_match(message, failureMessage)) << message;
        EXPECT_GE(report.FailedLine, 1u);
        EXPECT_TRUE(shown.empty());
        return ReadBytes(destination);
    }
    switch (ending) {
        case Ending::Converted:
            EXPECT_EQ(kind, "") << message;
            EXPECT_EQ(shown, std::vector<std::string>{ConvertedMessage});
            break;
        case Ending::Rejected:
            EXPECT_EQ(kind, "") << message;
            EXPECT_EQ(shown, std::vector<std::string>{UnknownFormatMessage});
            break;
        case Ending::Failed:
            EXPECT_EQ(kind, KindFor(expected.message));
            EXPECT_EQ(message, expected.message);
            EXPECT_EQ(report.FailedLine, LastLine(listing));
            EXPECT_EQ(report.FailedLineText, LastLineText(listing));
            EXPECT_TRUE(shown.empty());
            break;
        case Ending::Any:
            break;
    }
    return ReadBytes(destination);
}

std::string JoinFields(const std::vector<std::string>& fields) {
    std::string joined;
    for (const std::string& field : fields) {
        joined += field;
        joined += '\t';
    }
    return joined;
}

// One well-formed record of each kind, one field per word.
struct RecordKind {
    const char* name;
    std::vector<std::string> fields;
    // How each field is read, by position: L layer, i integer, r real, s
    // string, - unused (the first is the keyword).
    std::vector<char> reads;
};

const std::vector<RecordKind>& RecordKinds() {
    static const std::vector<RecordKind> kinds = {
        {"rectangle",
         {"Rechteck", "20", "outline", "0", "1", "12.7", "508", "127", "254"},
         {'k', 'L', '-', '-', '-', 'r', 'r', 'i', 'i'}},
        {"line",
         {"Linie", "16", "GND", "0", "1", "2540", "0", "5080", "2540", "254"},
         {'k', 'L', '-', '-', '-', 'i', 'i', 'i', 'i', 'i'}},
        {"arc",
         {"Torus", "16", "GND", "0", "1", "2540", "2540", "1270", "254", "0", "0", "45.5"},
         {'k', 'L', '-', '-', '-', 'i', 'i', 'i', 'i', '-', 'r', 'r'}},
        {"text",
         {"Text", "2", "vector", "0", "1", "12.7", "-25.4", "R12", "1524", "0", "0", "0", "0", "0",
          "0", "0", "91.5"},
         {'k', 'L', '-', '-', '-', 'r', 'r', 's', 'i', '-', '-', '-', '-', '-', '-', '-', 'r'}},
        {"pad",
         {"Punkt", "1", "GND", "0", "1", "2540", "1270", "round", "1524", "1524", "0", "813"},
         {'k', '-', '-', '-', '-', 'i', 'i', '-', 'i', 'i', '-', 'i'}},
        {"package",
         {"Gehaeuse", "SO08", "IC1", "LM358", "0", "5080", "2540", "0", "0", "1", "180"},
         {'k', '-', '-', '-', '-', 'i', 'i', '-', '-', '-', 'r'}},
    };
    return kinds;
}

// The ending a record gives, worked out from how its fields are read; fields
// past the given ones read as empty text.
Expected EndingOf(const RecordKind& kind, const std::vector<std::string>& given) {
    static const std::regex integer("-?[0-9]+");
    static const std::regex real("-?[0-9]+(\\.[0-9]+)?");
    for (std::size_t p = 1; p < kind.reads.size(); ++p) {
        const std::string value = p < given.size() ? given[p] : std::string();
        const char reads = kind.reads[p];
        if (reads == 'L' || reads == 'i') {
            if (!std::regex_match(value, integer))
                return Failed("'" + value + "' is not a valid integer value");
            if (reads == 'L' && value != "2" && value != "16" && value != "20" && value != "21")
                return Converted();  // a layer outside the map: passed over
        } else if (reads == 'r' && !std::regex_match(value, real)) {
            return Failed("'" + value + "' is not a valid floating point value");
        }
    }
    return Converted();
}

// A listing that holds the line as a record of the kind (a package after the
// marker that opens the component section).
std::string RecordListing(const RecordKind& kind, std::string_view line) {
    std::string listing = Begin;
    if (kind.fields[0] == "Gehaeuse")
        listing += Component;
    listing += line;
    return listing;
}

TEST(BadInput, EveryRecordKindWithEachFieldEmptyOrLeftOut) {
    for (const RecordKind& kind : RecordKinds()) {
        for (std::size_t k = 1; k < kind.fields.size(); ++k) {
            std::vector<std::string> emptied = kind.fields;
            emptied[k].clear();
            Check(std::string(kind.name) + " with field " + std::to_string(k + 1) + " empty",
                  RecordListing(kind, JoinFields(emptied) + "\r\n"), EndingOf(kind, emptied));

            std::vector<std::string> dropped = kind.fields;
            dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(k));
            Check(std::string(kind.name) + " without field " + std::to_string(k + 1),
                  RecordListing(kind, JoinFields(dropped) + "\r\n"), EndingOf(kind, dropped));
        }
    }
}

TEST(BadInput, AListingCutAtEveryByteOfItsLastRecord) {
    for (const RecordKind& kind : RecordKinds()) {
        const std::string whole = JoinFields(kind.fields);
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            const std::string part = whole.substr(0, cut);
            Expected expected = Converted();  // the keyword itself cut: not a record
            if (part.find(kind.fields[0]) != std::string::npos) {
                // Only the fields a tab ends are read; the rest read as empty.
                std::vector<std::string> taken;
                std::size_t start = 0;
                for (std::size_t tab = part.find('\t'); tab != std::string::npos;
                     tab = part.find('\t', start)) {
                    taken.push_back(part.substr(start, tab - start));
                    start = tab + 1;
                }
                expected = EndingOf(kind, taken);
            }
            Check(std::string(kind.name) + " cut at " + std::to_string(cut),
                  RecordListing(kind, part), expected);
        }
    }
}

// Every byte value, in a fixed pseudo-random order.
std::string Noise() {
    std::string block;
    std::uint64_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        block.push_back(static_cast<char>((seed >> 16) % 256));
    }
    std::string noise;
    for (int i = 0; i < 16; ++i)
        noise += block;
    return noise;
}

TEST(BadInput, BinaryGarbage) {
    const std::string noise = Noise();
    Check("noise", noise, AnyEnding());
    Check("noise after a header", Begin + noise, AnyEnding());
}

TEST(BadInput, OnlyBeginLines) {
    std::string begins;
    for (int i = 0; i < 100000; ++i)
        begins += "BEGIN\r\n";
    EXPECT_EQ(Check("begins", begins, Converted()), std::string(Header) + std::string(Footer));
}

TEST(BadInput, ASingleLineOf50MB) {
    const std::string longLine(52428800, 'a');
    // No line end at all: no second line.
    EXPECT_EQ(Check("long only", longLine, Rejected()), "");
    Check("long header", "Board\r\n" + longLine + "BEGIN\r\n", Converted());
    EXPECT_EQ(Check("long line", Begin + longLine + "\r\n", Converted()),
              std::string(Header) + std::string(Footer));
    // The same line as the string of a text record reaches the destination whole.
    const std::string text =
        Begin + "Text\t2\tv\t0\t1\t254\t254\t" + longLine + "\t254\t0\t0\t0\t0\t0\t0\t0\t90\t\r\n";
    EXPECT_TRUE(Check("long text", text, Converted()) ==
                std::string(Header) + "FS\r\n0 0 10 10 10 90 0 1 16 0 0 0 0 8 1\r\n" + longLine +
                    "\r\n" + std::string(Footer));
}

std::string LineWith(const std::string& startX) {
    return Begin +
           JoinFields({"Linie", "16", "GND", "0", "1", startX, "0", "5080", "2540", "254"}) +
           "\r\n";
}

std::string RectangleWith(const std::string& cornerX) {
    return Begin +
           JoinFields({"Rechteck", "20", "outline", "0", "1", cornerX, "508", "127", "254"}) +
           "\r\n";
}

TEST(BadInput, FieldsOfThousandsOfDigits) {
    const std::string zeros(3000, '0');
    const std::string nines(3000, '9');
    const std::string line =
        std::string(Header) + "FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\n" + std::string(Footer);
    Check("integer", LineWith("1" + zeros),
          Failed("'1" + zeros + "' is not a valid integer value"));
    EXPECT_EQ(Check("leading zeros", LineWith(zeros + "2540"), Converted()), line);
    Check("overflow", RectangleWith(nines), Failed("Floating point overflow"));
    Check("tiny", RectangleWith("0." + zeros + "1"), Converted());
    // 10^2 = 100, which is 3
    EXPECT_EQ(Check("scaled", RectangleWith("1" + zeros + "e-2998"), Converted()),
              std::string(Header) +
                  "FT\r\n0 0 3 20 3 30 6 17 1 0 0\r\nFT\r\n0 0 3 30 8 30 6 17 1 0 0\r\n"
                  "FT\r\n0 0 8 30 8 20 6 17 1 0 0\r\nFT\r\n0 0 8 20 3 20 6 17 1 0 0\r\n" +
                  std::string(Footer));
    Check("exponent", RectangleWith("254e" + zeros + "1"), Converted());  // 2540 -> 100
    Check("big exponent", RectangleWith("1e" + nines),
          Failed("'1e" + nines + "' is not a valid floating point value"));
    Check("rotation",
          Begin +
              JoinFields({"Text", "2", "v", "0", "1", "254", "254", "S", "254", "0", "0", "0", "0",
                          "0", "0", "0", nines.substr(0, 25)}) +
              "\r\n",
          Failed("Invalid floating point operation"));
}

TEST(BadInput, NulBytesInsideFields) {
    using namespace std::string_literals;
    // The number ends at the NUL.
    EXPECT_EQ(Check("number", Begin + "Linie\t16\tGND\t0\t1\t2540\0x\t0\t5080\t2540\t254\t\r\n"s,
                    Converted()),
              std::string(Header) + "FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\n" + std::string(Footer));
    Check("message",
          Begin +
              "Linie\t16\tGND\t0\t1\tx\0"
              "2540\t0\t5080\t2540\t254\t\r\n"s,
          Failed("'x\0"
                 "2540' is not a valid integer value"s));
    EXPECT_EQ(Check("string",
                    Begin + "Text\t2\tv\t0\t1\t254\t254\tA\0B\t254\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"s,
                    Converted()),
              std::string(Header) + "FS\r\n0 0 10 10 10 0 0 1 16 0 0 0 0 8 1\r\nA\0B\r\n"s +
                  std::string(Footer));
}

TEST(BadInput, CrOnlyLineEnds) {
    const std::string record = "Linie\t16\tGND\t0\t1\t2540\t0\t5080\t2540\t254\t\r";
    // A CR alone is no line end and is dropped: the whole file is one line.
    EXPECT_EQ(Check("cr only", "Board\rBEGIN\r" + record, Rejected()), "");
    // After a proper header, records ended by CR alone run together into one line.
    EXPECT_EQ(Check("cr records", Begin + record + record + record, Converted()),
              std::string(Header) + "FT\r\n0 0 100 0 200 100 10 1 1 0 0\r\n" + std::string(Footer));
}

}  // namespace
}  // namespace padloom
