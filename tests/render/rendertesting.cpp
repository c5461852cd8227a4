/*
 * Builds listings from record lines, renders them in memory and picks elements out of the parsed
 * picture. Render chains Board, RenderText and ParseSvg; Drawn and Groups return pointers into the
 * tree they are given, which must outlive them.
 */
#include "tests/render/rendertesting.h"

#include <sstream>

#include "render/drawingbounds.h"
#include "render/pcbreader.h"
#include "render/svgwriter.h"

namespace padloom::testing {

namespace {

// Looks inside groups without reporting them; other elements are taken whole, without their
// children.
void CollectDrawn(const SvgElement& element, std::vector<const SvgElement*>& found) {
    for (const SvgElement& child : element.children) {
        if (child.name == "g") {
            CollectDrawn(child, found);
        } else if (child.name != "title") {
            found.push_back(&child);
        }
    }
}

}  // namespace

std::string Board(std::initializer_list<std::string> lines) {
    std::string text = "PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text + "ENDPCB\r\n";
}

std::string RenderText(const std::string& pcb) {
    std::ostringstream out;
    WriteSvg(
        [&pcb](RecordVisitor& visitor) {
            // A new stream for each call, so that every pass starts at the first line.
            std::istringstream in(pcb);
            ReadPcbRecords(in, visitor);
        },
        out);
    return out.str();
}

SvgElement Render(std::initializer_list<std::string> lines) {
    return ParseSvg(RenderText(Board(lines)));
}

std::vector<const SvgElement*> Drawn(const SvgElement& svg) {
    std::vector<const SvgElement*> found;
    CollectDrawn(svg, found);
    // The first element is the background.
    if (!found.empty()) {
        found.erase(found.begin());
    }
    return found;
}

std::vector<const SvgElement*> Groups(const SvgElement& svg, const std::string& kind) {
    std::vector<const SvgElement*> groups;
    for (const SvgElement* group : svg.FindAll("g")) {
        // Has comes first because Attribute throws when the attribute is missing.
        if (group->Has("class") && group->Attribute("class") == kind) {
            groups.push_back(group);
        }
    }
    return groups;
}

}  // namespace padloom::testing
