/*
 * Parses the XML of a picture into a tree of SvgElement and offers lookups on it, refusing
 * malformed input with a std::runtime_error. Parser moves one position forward through the text:
 * Document skips what surrounds the root, and Element calls itself for each child and uses
 * CharacterData for both attribute values and text. NumbersIn and ParsePathData then split
 * attribute values into numbers and path commands.
 */
#include "tests/render/svgdocument.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace padloom::testing {

namespace {

// The first byte carries the high bits and a mark for the length, and each following byte six more
// bits. Code 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Keeps a reference to the text, not a copy, so the string must live as long as the parser. One
// parser reads one document, as nothing resets the position.
class Parser {
public:
    explicit Parser(const std::string& xml) : xml_(xml) {}

    SvgElement Document() {
        SkipMisc();
        SvgElement root = Element();
        SkipMisc();
        if (pos_ != xml_.size()) {
            Fail("content after the root element");
        }
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("XML at byte " + std::to_string(pos_) + ": " + what);
    }

    // Near the end of the text compare uses the shorter remainder, which then differs, so no
    // separate length check is needed.
    bool StartsWith(const char* text) const {
        return xml_.compare(pos_, std::strlen(text), text) == 0;
    }

    void SkipBlanks() {
        // The cast is needed because isspace is undefined for negative values, which bytes above
        // 0x7F can have as plain char.
        while (pos_ < xml_.size() && std::isspace(static_cast<unsigned char>(xml_[pos_]))) {
            ++pos_;
        }
    }

    void SkipPast(const char* end) {
        const auto found = xml_.find(end, pos_);
        if (found == std::string::npos) {
            Fail(std::string("no ") + end);
        }
        // Moved only after the terminator is found, so an error reports where the unclosed part
        // began.
        pos_ = found + std::strlen(end);
    }

    // Blanks, processing instructions and comments between elements.
    void SkipMisc() {
        // Repeats because blanks, instructions and comments may follow one another in any order.
        while (true) {
            SkipBlanks();
            if (StartsWith("<?")) {
                SkipPast("?>");
            } else if (StartsWith("<!--")) {
                SkipPast("-->");
            } else {
                return;
            }
        }
    }

    std::string Name() {
        const auto start = pos_;
        // The colon counts as part of the name, so a prefixed name such as "xmlns:xlink" comes
        // back whole.
        while (pos_ < xml_.size() && (std::isalnum(static_cast<unsigned char>(xml_[pos_])) ||
                                      std::strchr(":-_.", xml_[pos_]) != nullptr)) {
            ++pos_;
        }
        if (pos_ == start) {
            Fail("expected a name");
        }
        return xml_.substr(start, pos_ - start);
    }

    void Expect(char c) {
        if (pos_ >= xml_.size() || xml_[pos_] != c) {
            Fail(std::string("expected '") + c + "'");
        }
        ++pos_;
    }

    // Character data up to `stop`, with references decoded.
    std::string CharacterData(char stop) {
        // Returns with the position on the stop character, not past it, or at the end of the text.
        // The caller has to check which of the two it is.
        std::string out;
        while (pos_ < xml_.size() && xml_[pos_] != stop) {
            const auto byte = static_cast<unsigned char>(xml_[pos_]);
            // Bytes from 0x80 up pass, so UTF-8 text is copied unchanged.
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
                Fail("control character");
            }
            // Can be reached only inside an attribute value, since in element text '<' is the stop
            // character and ends the loop.
            if (xml_[pos_] == '<') {
                Fail("raw '<' in character data");
            }
            if (xml_[pos_] != '&') {
                out += xml_[pos_++];
                continue;
            }
            const auto end = xml_.find(';', pos_);
            if (end == std::string::npos) {
                Fail("unterminated reference");
            }
            // The nearest ';' ends the name however far away it is, so a bare '&' as in "a & b;"
            // is refused as the unknown entity " b".
            const std::string entity = xml_.substr(pos_ + 1, end - pos_ - 1);
            if (entity == "lt") {
                out += '<';
            } else if (entity == "gt") {
                out += '>';
            } else if (entity == "amp") {
                out += '&';
            } else if (entity == "quot") {
                out += '"';
            } else if (entity == "apos") {
                out += '\'';
            } else if (entity.size() > 1 && entity[0] == '#') {
                // "&#65;" and "&#x41;" both give 'A': the digits start after "#" or "#x" and are
                // read in base 10 or 16.
                const bool hex = entity[1] == 'x';
                const std::string digits = entity.substr(hex ? 2 : 1);
                unsigned long code = 0;
                const auto [ptr, error] = std::from_chars(
                    digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
                // The pointer check refuses digits followed by something else, such as "12z".
                // Control characters are refused here too, so a reference cannot bring in what is
                // not allowed raw.
                if (error != std::errc() || ptr != digits.data() + digits.size() ||
                    digits.empty() ||
                    (code < 0x20 && code != '\t' && code != '\n' && code != '\r')) {
                    Fail("bad character reference &" + entity + ";");
                }
                AppendUtf8(out, code);
            } else {
                Fail("unknown entity &" + entity + ";");
            }
            pos_ = end + 1;
        }
        return out;
    }

    // Expects the position on '<' and leaves it just after the element's end.
    SvgElement Element() {
        Expect('<');
        SvgElement element;
        element.name = Name();
        while (true) {
            SkipBlanks();
            if (StartsWith("/>")) {
                pos_ += 2;
                return element;
            }
            if (StartsWith(">")) {
                ++pos_;
                break;
            }
            const std::string attribute = Name();
            SkipBlanks();
            Expect('=');
            SkipBlanks();
            Expect('"');
            std::string value = CharacterData('"');
            Expect('"');
            // emplace does not replace an existing entry, and its false result reveals the
            // repeated attribute.
            if (!element.attributes.emplace(attribute, std::move(value)).second) {
                Fail("attribute given twice: " + attribute);
            }
        }
        while (true) {
            // Text is joined across children: "<a>x<b/>y</a>" gives "xy" for a, while the text of
            // b stays with b.
            element.text += CharacterData('<');
            if (pos_ >= xml_.size()) {
                Fail("no end tag for " + element.name);
            }
            // End tags and comments also start with '<', so both are ruled out before the rest is
            // read as a child, where Name would fail on '/' or '!'.
            if (StartsWith("</")) {
                pos_ += 2;
                if (Name() != element.name) {
                    Fail("end tag does not match " + element.name);
                }
                SkipBlanks();
                Expect('>');
                return element;
            }
            if (StartsWith("<!--")) {
                SkipPast("-->");
                continue;
            }
            element.children.push_back(Element());
        }
    }

    const std::string& xml_;
    std::size_t pos_ = 0;
};

// Adds a match before looking inside it, which gives document order, and nested matches are found
// as well. The pointers lead into the children vectors and hold only while the tree is unchanged.
void Collect(const SvgElement& element, const std::string& name,
             std::vector<const SvgElement*>& found) {
    for (const SvgElement& child : element.children) {
        if (child.name == name) {
            found.push_back(&child);
        }
        Collect(child, name, found);
    }
}

}  // namespace

// The reference points into this element, so it must not be kept beyond it.
const std::string& SvgElement::Attribute(const std::string& attribute) const {
    const auto found = attributes.find(attribute);
    if (found == attributes.end()) {
        throw std::runtime_error("<" + name + "> has no attribute " + attribute);
    }
    return found->second;
}

double SvgElement::Number(const std::string& attribute) const {
    const std::vector<double> numbers = NumbersIn(Attribute(attribute));
    // Other characters are skipped by NumbersIn: "10px" passes as 10, while "10 20" and a value
    // without digits are refused.
    if (numbers.size() != 1) {
        throw std::runtime_error("<" + name + "> " + attribute + " is not one number");
    }
    return numbers[0];
}

std::vector<const SvgElement*> SvgElement::FindAll(const std::string& elementName) const {
    std::vector<const SvgElement*> found;
    // Starts with the children, so the element itself is not in the result even if its name
    // matches.
    Collect(*this, elementName, found);
    return found;
}

SvgElement ParseSvg(const std::string& xml) {
    return Parser(xml).Document();
}

std::vector<double> NumbersIn(const std::string& text) {
    std::vector<double> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // Anything that cannot start a number is a separator, and a sign or second point starts
        // the next one: "10-5" gives 10 and -5, "1.5.5" gives 1.5 and .5. A '-' with no number
        // after it throws.
        if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
            double value = 0;
            const auto [next, error] = std::from_chars(p, end, value);
            if (error != std::errc()) {
                throw std::runtime_error("bad number in '" + text + "'");
            }
            numbers.push_back(value);
            p = next;
        } else {
            ++p;
        }
    }
    return numbers;
}

std::vector<PathCommand> ParsePathData(const std::string& data) {
    std::vector<PathCommand> commands;
    std::string numbers;
    // A command's numbers are stored when the next letter arrives, so the added "Z" completes the
    // last one. For "M1 2L3 4", L stores 1 and 2 in M, and the added Z stores 3 and 4 in L.
    for (const char c : data + "Z") {
        // 'e' and 'E' belong to exponents such as 1e-5 and must not start a command.
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') {
            if (!commands.empty()) {
                commands.back().numbers = NumbersIn(numbers);
            }
            numbers.clear();
            commands.push_back(PathCommand{c, {}});
        } else {
            numbers += c;
        }
    }
    // Removes the added "Z", which is there even for empty data, so the vector is not empty here.
    commands.pop_back();
    return commands;
}

}  // namespace padloom::testing
