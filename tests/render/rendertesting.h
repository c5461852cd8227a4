#pragma once

#include <initializer_list>
#include <string>

#include "tests/render/svgdocument.h"

namespace padloom::testing {

// A PCB ASCII file: the header, the given lines, "ENDPCB", each line ended by CR LF.
std::string Board(std::initializer_list<std::string> lines);

// Both passes in memory, as padloom-render does on files.
std::string RenderText(const std::string& pcb);

// The rendered picture read back.
SvgElement Render(std::initializer_list<std::string> lines);

// What the picture draws: every element below the root but the background,
// the groups and their titles.
std::vector<const SvgElement*> Drawn(const SvgElement& svg);
// The pointers would outlive a temporary picture.
std::vector<const SvgElement*> Drawn(SvgElement&&) = delete;

// The groups of that class ("layer", "component", "pad"), in document order.
std::vector<const SvgElement*> Groups(const SvgElement& svg, const std::string& kind);
std::vector<const SvgElement*> Groups(SvgElement&&, const std::string&) = delete;

}  // namespace padloom::testing
