/*
 * Parses a PCB ASCII file line by line and hands its records to a visitor. After the two header
 * lines, each kind line decides how many values and which further lines must follow; the values
 * become numbers, and the visitor gets a filled struct. All steps share one line buffer, which
 * every read replaces, so whatever is still needed from a line must be used or copied before the
 * next read. The first mismatch ends the reading with an exception, by which time the earlier
 * records have already been delivered.
 */
#include "render/pcbreader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/numbertext.h"

namespace padloom {

namespace {

constexpr std::string_view HeaderLine = "PCB FILE 6 VERSION 1.10";
constexpr std::size_t HeaderZeros = 10;

// Only the space counts as a blank; a tab stays in the text. The result is a view into the
// argument. Once a first non-blank is found there is also a last one, so the length cannot wrap
// round.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What stood where something else was expected, short enough for one message line.
std::string Quoted(std::string_view text) {
    constexpr std::size_t Shown = 40;
    if (text.size() > Shown) {
        return "'" + std::string(text.substr(0, Shown)) + "...'";
    }
    return "'" + std::string(text) + "'";
}

// The state of a single reading. Stream and visitor are held by reference and must outlive it;
// nothing is reset, so one object serves one Run.
class RecordReader {
public:
    RecordReader(std::istream& in, RecordVisitor& visitor) : in_(in), visitor_(visitor) {}

    void Run() {
        ReadHeader();
        while (true) {
            if (!NextLine()) {
                Fail("expected ENDPCB, found the end of the file");
            }
            // Blanks around a kind are accepted, but an empty line is not a separator: it trims to
            // nothing and fails in ReadRecord as an unknown kind.
            const std::string_view kind = TrimBlanks(line_);
            if (kind == "ENDPCB") {
                return;
            }
            ReadRecord(kind);
        }
    }

private:
    bool NextLine() {
        // A last line without a line end still counts as read; getline fails only once nothing is
        // left.
        if (!std::getline(in_, line_)) {
            line_.clear();
            ended_ = true;
            return false;
        }
        ++lineNumber_;
        // A CR left in place would spoil the header comparison and end up in texts, pad names and
        // designators.
        if (!line_.empty() && line_.back() == '\r') {
            line_.pop_back();
        }
        return true;
    }

    // At the end of the file the line in question is the one after the last.
    [[noreturn]] void Fail(const std::string& message) const {
        throw PcbFormatError(ended_ ? lineNumber_ + 1 : lineNumber_, message);
    }

    void RequireLine(const std::string& what) {
        if (!NextLine()) {
            Fail("expected " + what + ", found the end of the file");
        }
    }

    void ReadHeader() {
        // Compared whole and untrimmed, unlike the kind lines, so even one trailing blank makes
        // the header fail.
        if (!NextLine() || line_ != HeaderLine) {
            Fail("expected the header \"" + std::string(HeaderLine) + "\", found " +
                 (ended_ ? std::string("the end of the file") : Quoted(line_)));
        }
        RequireLine("the second header line of ten zeros");
        SplitTokens();
        const bool zeros = tokens_.size() == HeaderZeros &&
                           std::all_of(tokens_.begin(), tokens_.end(), [](auto t) {
                               double value = 0;
                               // Compared by value, so "0", "0.0" and "-0" all pass.
                               return ParsePcbNumber(t, value) && value == 0;
                           });
        if (!zeros) {
            Fail("expected ten zeros on the second header line, found " + Quoted(line_));
        }
    }

    // kind is a view into line_, so it must not be used once a branch has read its next line;
    // component is worked out before that. The length check keeps "COMP" out, which also begins
    // with "C".
    void ReadRecord(std::string_view kind) {
        const bool component = kind.size() == 2 && kind[0] == 'C';
        if (kind == "FT" || kind == "CT") {
            ReadValues(11, "track");
            // The first two values must be numbers but are not passed on, here and in the other
            // records. "0 0 10 20 10 30 6 17 1 0 0" gives a track from (10, 20) to (10, 30), width
            // 6, layer 17.
            visitor_.VisitTrack(Track{component, values_[2], values_[3], values_[4], values_[5],
                                      values_[6], values_[7]});
        } else if (kind == "FA" || kind == "CA") {
            ReadValues(11, "arc");
            visitor_.VisitArc(Arc{component, values_[2], values_[3], values_[4], values_[5],
                                  values_[6], values_[7], values_[8]});
        } else if (kind == "FS" || kind == "CS") {
            ReadValues(15, "string");
            Text text{component, values_[2], values_[3], values_[4], values_[5], values_[8], {}};
            RequireLine("the text line of a string record");
            // Copied as it stands, outer blanks included; an empty line is a valid, empty text.
            text.text = line_;
            visitor_.VisitText(text);
        } else if (kind == "FP" || kind == "CP") {
            ReadValues(12, "pad");
            // Index 8 is skipped: "0 0 100 50 60 60 1 32 0 34 0 0" gives place (100, 50), sizes 60
            // and 60, shape 1, hole 32 and layer 34.
            Pad pad{component,  values_[2], values_[3], values_[4], values_[5],
                    values_[6], values_[7], values_[9], {}};
            RequireLine("the name line of a pad record");
            pad.name = line_;
            visitor_.VisitPad(pad);
        } else if (kind == "COMP") {
            RequireLine("the designator line of a component");
            // The designator is copied now, because ReadValues replaces line_; the place is filled
            // in afterwards.
            ComponentStart start{line_, 0, 0};
            ReadValues(14, "component");
            start.x = values_[2];
            start.y = values_[3];
            visitor_.VisitComponentStart(start);
        } else if (kind == "ENDCOMP") {
            visitor_.VisitComponentEnd();
        } else {
            Fail(
                "expected a record kind (FT, CT, FA, CA, FS, CS, FP, CP, COMP, ENDCOMP or ENDPCB), "
                "found " +
                Quoted(line_));
        }
    }

    // The values line that follows a kind line: exactly `count` numbers.
    void ReadValues(std::size_t count, const std::string& record) {
        const std::string article = record == "arc" ? "an " : "a ";
        const std::string lineName = article + record + " line";
        RequireLine("the values line of " + article + record + " record");
        SplitTokens();
        // Checked before any number is parsed, so a line with a wrong count and a bad token is
        // reported by its count.
        if (tokens_.size() != count) {
            Fail("expected " + std::to_string(count) + " values on " + lineName + ", found " +
                 std::to_string(tokens_.size()));
        }
        values_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!ParsePcbNumber(tokens_[i], values_[i])) {
                Fail("expected a number as value " + std::to_string(i + 1) + " on " + lineName +
                     ", found " + Quoted(tokens_[i]));
            }
        }
    }

    void SplitTokens() {
        tokens_.clear();
        std::string_view rest = line_;
        while (true) {
            const auto start = rest.find_first_not_of(' ');
            if (start == std::string_view::npos) {
                return;
            }
            rest.remove_prefix(start);
            // Without a further blank, find gives npos, which min brings down to the length of the
            // rest, so the last token runs to the end of the line.
            const auto end = std::min(rest.find(' '), rest.size());
            tokens_.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
    }

    std::istream& in_;
    RecordVisitor& visitor_;
    std::string line_;
    std::size_t lineNumber_ = 0;
    bool ended_ = false;
    // Views into line_, valid only until NextLine changes it; they are used up before the next
    // read.
    std::vector<std::string_view> tokens_;
    std::vector<double> values_;
};

}  // namespace

bool ParsePcbNumber(std::string_view token, double& value) {
    // The conversion writes the user's regional decimal mark; the number reading knows only ".".
    constexpr std::size_t Longest = 64;
    // The upper limit also protects the copy into the fixed buffer below; a token of 65 characters
    // is not taken as a number.
    if (token.empty() || token.size() > Longest) {
        return false;
    }
    char buffer[Longest];
    // With every comma made a point, "12,5" reads as 12.5, while "1,2.3" becomes "1.2.3" and fails
    // at its second point.
    std::replace_copy(token.begin(), token.end(), buffer, ',', '.');
    const char* end = buffer + token.size();
    double parsed = 0;
    if (!ReadDecimal(buffer, end, parsed) || !std::isfinite(parsed)) {
        return false;
    }
    // Set only on success, so a caller's value survives a token that is turned down.
    value = parsed;
    return true;
}

void ReadPcbRecords(std::istream& in, RecordVisitor& visitor) {
    RecordReader(in, visitor).Run();
}

}  // namespace padloom
