// What the selected element is, told in a polite live region: its kind, its
// layer, its place and sizes in mil and mm, a pad's name, a text's string,
// its component, and the listing line that made it, read back from the
// listing. One viewer's inspector at a time holds the ids #inspector (and its
// measure #measure): the one last used.

import { element } from "./dom.js";
import { kindNames, mils, millimetres } from "./board.js";
import { layerNames } from "./preview.js";
const shapeNames = ["", "round", "rectangle", "octagon"];
const emptyText = "Nothing selected. Click or tap an element of the drawing, or press Enter on it, to see what it is.";

let holder = null;

// Gives the ids #inspector and #measure to one viewer's answers.
export function claimIds(inspector, measure) {
  if (holder && holder.inspector !== inspector) {
    holder.inspector.removeAttribute("id");
    holder.measure?.removeAttribute("id");
  }
  inspector.id = "inspector";
  if (measure) measure.id = "measure";
  holder = { inspector, measure };
}

export function releaseIds(inspector) {
  if (holder?.inspector === inspector) holder = null;
}

function point(x, y) {
  return `x ${mils(x)} mil, y ${mils(y)} mil (${millimetres(x)} mm, ${millimetres(y)} mm)`;
}

function length(value) {
  return `${mils(value)} mil (${millimetres(value)} mm)`;
}

function layerText(layer) {
  const name = layerNames.get(String(layer));
  return name ? `${layer} (${name})` : String(layer);
}

// The rows of an element: [term, text], in PCB ASCII coordinates (y upwards).
function elementRows(e) {
  const v = e.values;
  const rows = [["layer", layerText(e.layer)]];
  switch (kindNames.get(e.kind)) {
    case "track":
      rows.push(["from", point(v[0], -v[1])], ["to", point(v[2], -v[3])], ["width", length(v[4])]);
      break;
    case "arc":
      rows.push(["centre", point(v[0], -v[1])], ["radius", length(v[2])],
        ["angles", `from ${mils(v[3])}°, sweep ${mils(v[4])}°`], ["width", length(v[5])]);
      break;
    case "text":
      rows.push(["string", e.text], ["at", point(v[0], -v[1])], ["height", length(v[2])],
        ["rotation", `${mils(-v[3])}°`]);
      break;
    case "pad":
      rows.push(["name", e.name], ["at", point(v[0], -v[1])],
        ["size", `${mils(2 * v[2])} × ${mils(2 * v[3])} mil (${millimetres(2 * v[2])} × ${millimetres(2 * v[3])} mm)`],
        ["shape", shapeNames[v[4]] ?? String(v[4])], ["hole", v[5] > 0 ? length(2 * v[5]) : "none"]);
      break;
  }
  return rows;
}

export class Inspector {
  #board = null;
  #asked = 0;

  constructor() {
    this.element = element("div", "inspector");
    this.element.setAttribute("role", "status");
    this.element.setAttribute("aria-live", "polite");
    this.element.setAttribute("aria-atomic", "true");
    this.clear();
  }

  setBoard(board) {
    this.#board = board;
  }

  clear() {
    this.#asked++;
    this.element.replaceChildren(element("p", "hint", emptyText));
    delete this.element.dataset.kind;
  }

  // Shows a selection: { id } for an element, { component } for a component.
  async show(selection) {
    const board = this.#board;
    const asked = ++this.#asked;
    let heading;
    let rows;
    let record;
    let component;
    if (selection.id !== undefined) {
      const e = board.element(selection.id);
      const kind = kindNames.get(e.kind);
      heading = kind === "pad" ? `pad ${e.name}` : kind === "text" ? `text “${e.text}”` : kind;
      rows = elementRows(e);
      record = e.record;
      component = e.component;
      this.element.dataset.kind = kind;
    } else {
      const c = board.components[selection.component];
      heading = `component ${c.designator}`;
      rows = [["at", point(c.x, c.y)], ["elements", String(board.elementsOf(selection.component).length)]];
      record = c.record;
      component = -1;
      this.element.dataset.kind = "component";
    }
    if (component >= 0) rows.push(["component", board.components[component].designator]);
    const line = board.lineOf(record);
    const text = line > 0 && board.lines ? await board.lines.line(line) : "";
    if (asked !== this.#asked) return;

    const list = element("dl");
    for (const [term, value] of rows) list.append(element("dt", null, term), element("dd", null, value));
    const source = element("p", "source");
    if (line > 0) {
      source.append(element("span", null, `line ${line} `), element("code", null, text));
    } else {
      source.textContent = board.recordLines
        ? "Made by no listing line."
        : "No listing lines: this PCB ASCII file was opened as it is, not converted.";
    }
    this.element.replaceChildren(element("p", "selected", heading), list, source);
  }
}
