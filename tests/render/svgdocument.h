#pragma once

#include <map>
#include <string>
#include <vector>

namespace padloom::testing {

// Just enough XML to read our pictures back: elements, attributes, character
// data and the five entities plus character references (decoded to UTF-8).
// Processing instructions and comments are skipped. Anything malformed, an
// end tag that does not match, a raw "<" or "&" in text, a control character
// XML forbids, raises std::runtime_error.
struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<SvgElement> children;

    bool Has(const std::string& attribute) const { return attributes.count(attribute) > 0; }
    const std::string& Attribute(const std::string& attribute) const;
    double Number(const std::string& attribute) const;
    // Every element with that name below this one, in document order.
    std::vector<const SvgElement*> FindAll(const std::string& elementName) const;
};

SvgElement ParseSvg(const std::string& xml);

// Numbers of an attribute such as a viewBox, points or a transform's arguments:
// separated by blanks and commas, other characters (letters, brackets) skipped.
std::vector<double> NumbersIn(const std::string& text);

// One command of path data and its numbers, "M 1,2 A 3 3 0 0 0 4,5".
struct PathCommand {
    char command = 0;
    std::vector<double> numbers;
};
std::vector<PathCommand> ParsePathData(const std::string& data);

}  // namespace padloom::testing
