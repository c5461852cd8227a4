// The preview's two passes on arbitrary bytes as a PCB ASCII file: the reader
// accepts the file or raises PcbFormatError, the writer takes its box or refuses
// it as too large (std::range_error), and what the SVG writer makes of an
// accepted one is well-formed XML in which nothing from the file stands as
// markup: every element is one of SVG's own, every text from the file is
// character data of a title or text element, and the file's numbers come out
// finite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "render/pcbreader.h"
#include "render/svgwriter.h"
#include "tests/render/svgdocument.h"

namespace {

using padloom::testing::SvgElement;

// What the writer may use, whatever it groups by; an element of any other name
// came from the file.
const std::set<std::string> kSvgElements = {"svg",  "g",       "title",  "desc",    "rect", "line",
                                            "path", "ellipse", "circle", "polygon", "text"};

// The attributes whose values are numbers or lists of numbers.
const std::set<std::string> kNumberAttributes = {
    "x",  "y", "x1", "y1", "x2",      "y2",     "width",     "height",      "cx",
    "cy", "r", "rx", "ry", "viewBox", "points", "font-size", "stroke-width"};

void CheckNumbers(const std::string& value) {
    // Only digits, signs, points, exponents, blanks, commas and the "mm" of a size.
    for (const char c : value) {
        if (std::string_view("0123456789+-.eE ,m").find(c) == std::string_view::npos)
            std::abort();  // "inf", "nan" or anything else
    }
}

void CheckElement(const SvgElement& element) {
    if (kSvgElements.count(element.name) == 0)
        std::abort();
    if ((element.name == "title" || element.name == "text") && !element.children.empty())
        std::abort();
    for (const auto& [name, value] : element.attributes) {
        if (kNumberAttributes.count(name) != 0)
            CheckNumbers(value);
    }
    for (const SvgElement& child : element.children)
        CheckElement(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    bool read = false;  // whether the first pass got through the file
    std::ostringstream svg;
    try {
        padloom::WriteSvg(
            [&file, &read](padloom::RecordVisitor& visitor) {
                std::istringstream in(file);
                padloom::ReadPcbRecords(in, visitor);
                read = true;
            },
            svg);
    } catch (const padloom::PcbFormatError&) {
        if (read)
            std::abort();  // a later pass failed where the first did not
        return 0;
    } catch (const std::range_error&) {
        return 0;  // coordinates near the largest double: refused as too large
    }

    SvgElement root;
    try {
        root = padloom::testing::ParseSvg(svg.str());
    } catch (const std::runtime_error&) {
        std::abort();
    }
    if (root.name != "svg")
        std::abort();
    CheckElement(root);
    return 0;
}
