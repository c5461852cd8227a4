// Measuring from point to point: a toggle; while it is on, two clicks or taps
// on the drawing give dx, dy and the distance in mil and mm, each point
// snapped to a pad's centre or a track's end near the pointer.

import { element } from "./dom.js";
import { mils, millimetres } from "./board.js";

const { kinds } = globalThis.padloomIndex;
// How near, in CSS pixels, a centre or an end catches the pointer.
const snapPixels = 12;
const offText = "Measure is off.";
const firstText = "Measure: click or tap the first point.";

function both(value) {
  return `${mils(value)} mil (${millimetres(value)} mm)`;
}

export class Measure {
  #board = null;
  #first = null;
  #mark;

  // overlay: the viewer's SVG over the drawing, where the measured line goes.
  constructor(overlay) {
    this.button = element("button", "measure-toggle", "Measure");
    this.button.type = "button";
    this.button.setAttribute("aria-pressed", "false");
    this.button.addEventListener("click", () => this.setOn(!this.on()));
    this.output = element("p", "measure");
    this.output.setAttribute("role", "status");
    this.output.setAttribute("aria-live", "polite");
    this.output.textContent = offText;
    this.#mark = document.createElementNS("http://www.w3.org/2000/svg", "polyline");
    this.#mark.setAttribute("class", "measured");
    overlay.append(this.#mark);
  }

  setBoard(board) {
    this.#board = board;
  }

  on() {
    return this.button.getAttribute("aria-pressed") === "true";
  }

  setOn(on) {
    this.button.setAttribute("aria-pressed", String(on));
    this.#first = null;
    this.#mark.setAttribute("points", "");
    this.output.textContent = on ? firstText : offText;
  }

  // A point of the board (units, y down) picked; unitsPerPixel for the snap.
  pick(x, y, unitsPerPixel, shownLayers) {
    const at = this.snap(x, y, snapPixels * unitsPerPixel, shownLayers);
    if (!this.#first) {
      this.#first = at;
      this.#mark.setAttribute("points", `${at.x},${at.y}`);
      this.output.textContent = `Measure from x ${mils(at.x)} mil, y ${mils(-at.y)} mil: click or tap the second point.`;
      return;
    }
    const from = this.#first;
    this.#first = null;
    this.#mark.setAttribute("points", `${from.x},${from.y} ${at.x},${at.y}`);
    // In the file's coordinates, whose y points up.
    const dx = at.x - from.x;
    const dy = from.y - at.y;
    this.output.textContent = `dx ${both(dx)}, dy ${both(dy)}, distance ${both(Math.hypot(dx, dy))}`;
  }

  // The nearest pad centre or track end within reach of the point, or the point.
  snap(x, y, reach, shownLayers) {
    let best = { x, y };
    let bestDistance = Infinity;
    const index = this.#board.index;
    const near = index.query({ left: x - reach, top: y - reach, right: x + reach, bottom: y + reach }, shownLayers);
    const consider = (px, py) => {
      const distance = Math.hypot(px - x, py - y);
      if (distance <= reach && distance < bestDistance) {
        best = { x: px, y: py };
        bestDistance = distance;
      }
    };
    for (const id of near) {
      const kind = index.kindOf(id);
      if (kind !== kinds.Shape && kind !== kinds.Line) continue;
      const { values } = index.element(id);
      consider(values[0], values[1]);
      if (kind === kinds.Line) consider(values[2], values[3]);
    }
    return best;
  }
}
