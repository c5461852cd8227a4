// The viewer around a preview: how a pointer becomes a selection. A click or
// a tap on the drawing (preview.js tells it from a drag) gives a point of the
// screen; the preview turns it into a fraction of the drawing, the board
// (board.js) into board units, and the spatial index (index.js) gives the
// topmost shown element within a few pixels of it. That element is
// highlighted, and the inspector tells what it is and which listing line
// made it. Measure, when on, takes the points instead; the search and Enter
// on the view select as a click does.

import { element } from "./dom.js";
import { Board, ListingLines } from "./board.js";
import { Inspector, claimIds, releaseIds } from "./inspector.js";
import { Measure } from "./measure.js";
import { Search } from "./search.js";

const svgNamespace = "http://www.w3.org/2000/svg";
// How near, in CSS pixels, an element must be to the pointer to be picked.
const pickPixels = 4;
// How far, in CSS pixels, the outline of a selection lies outside its box.
const outlinePixels = 3;

// The model's answer for a viewer, unless it was cleared away meanwhile: the
// wait holds only `held`, not the viewer, whose page entry holds its listing.
function whenModel(answer, held) {
  return answer.then((model) => (held.viewer ? held.viewer.modelArrived(model) : null));
}

export class Viewer {
  #preview;
  #drawer;
  #output;
  #baseName;
  #board = null;
  #ready;
  #overlay;
  #marks;
  #highlight;
  // The selection's box in board units, while something is selected.
  #selectedBox = null;
  #urls = [];
  #saved;
  // What the board is made from once the worker answers; let go by dispose().
  #source;
  #lines;
  #held = { viewer: this };

  // source: { output: the PCB ASCII Blob, name: its file name, listing: the
  // listing's File or null, recordLines, lineStarts, lineStep } (no listing
  // for a file opened as it is).
  constructor(preview, drawer, source) {
    this.#preview = preview;
    this.#drawer = drawer;
    this.#output = source.output;
    // A file named only ".pcb" has no name of its own to save the view under.
    this.#baseName = source.name.replace(/\.pcb$/i, "") || "board";
    this.inspector = new Inspector();
    this.#overlay = document.createElementNS(svgNamespace, "svg");
    this.#overlay.setAttribute("class", "overlay");
    this.#overlay.setAttribute("aria-hidden", "true");
    this.#overlay.setAttribute("preserveAspectRatio", "none");
    preview.addOverlay(this.#overlay);
    // The outline in screen units, over the view: its margin and stroke stay
    // a few pixels at any zoom.
    this.#marks = document.createElementNS(svgNamespace, "svg");
    this.#marks.setAttribute("class", "overlay marks");
    this.#marks.setAttribute("aria-hidden", "true");
    this.#highlight = document.createElementNS(svgNamespace, "rect");
    this.#highlight.setAttribute("class", "highlight");
    this.#highlight.setAttribute("visibility", "hidden");
    this.#marks.append(this.#highlight);
    preview.addScreenOverlay(this.#marks);
    preview.onViewChanged = () => this.#placeHighlight();
    this.measure = new Measure(this.#overlay);
    // A result on a hidden layer shows its layer first.
    this.search = new Search(source.name, (selection) => {
      for (const layer of this.#layersOf(selection)) preview.setLayerShown(layer, true);
      return this.select(selection, true);
    });

    const tools = element("div", "viewer-tools");
    tools.setAttribute("role", "group");
    tools.setAttribute("aria-label", `Tools of ${source.name}`);
    const svg = element("button", null, "Save view as SVG");
    const png = element("button", null, "Save view as PNG");
    for (const button of [svg, png]) button.type = "button";
    svg.addEventListener("click", () => this.save("svg"));
    png.addEventListener("click", () => this.save("png"));
    this.#saved = element("p", "saved");
    tools.append(this.measure.button, svg, png);
    const panel = element("div", "viewer-panel");
    panel.append(tools, this.#saved, this.search.element, this.inspector.element, this.measure.output);
    preview.addBelowView(panel);
    claimIds(this.inspector.element, this.measure.output);
    for (const node of [preview.element]) {
      node.addEventListener("pointerdown", () => claimIds(this.inspector.element, this.measure.output));
      node.addEventListener("focusin", () => claimIds(this.inspector.element, this.measure.output));
    }

    this.#source = source;
    this.#lines = source.listing && source.lineStarts ? new ListingLines(source.listing, source.lineStarts, source.lineStep) : null;
    this.#ready = whenModel(drawer.model(source.output), this.#held);
    preview.onPick = (x, y) => this.#pick(x, y);
    // A selection whose every layer is hidden is let go.
    preview.onLayersChanged = () => {
      if (!this.selection || !this.#board) return;
      const shown = new Set(preview.shownLayers().map(String));
      const layers = this.#layersOf(this.selection);
      if (layers.length > 0 && !layers.some((layer) => shown.has(String(layer)))) this.clear();
    };
    preview.onKey = (key) => {
      if (key === "Escape") {
        this.clear();
        return;
      }
      const box = preview.element.querySelector(".viewport").getBoundingClientRect();
      this.#pick(box.left + box.width / 2, box.top + box.height / 2);
    };
  }

  // Resolves once elements can be selected (the board, or null).
  ready() {
    return this.#ready;
  }

  // The worker's model (export.js) made into the board, its index built in
  // slices: the board, or null.
  async modelArrived(model) {
    if (!model.ok) {
      this.inspector.element.textContent = `Elements cannot be selected here (${model.text}).`;
      return null;
    }
    const board = new Board(model, this.#source.recordLines ?? null, this.#lines);
    await board.indexed;
    if (!this.#held.viewer) return null;
    this.#board = board;
    const f = model.frame;
    this.#overlay.setAttribute("viewBox", `${f.left} ${f.top} ${f.width} ${f.height}`);
    this.inspector.setBoard(this.#board);
    this.measure.setBoard(this.#board);
    this.search.setBoard(this.#board);
    this.#preview.element.dataset.viewer = "ready";
    return this.#board;
  }

  async #pick(clientX, clientY) {
    const board = await this.#ready;
    if (!board) return;
    const { u, v } = this.#preview.fractionAt(clientX, clientY);
    const { x, y } = board.unitsAt(u, v);
    const unitsPerPixel = board.frame.width / this.#preview.shownWidth();
    const shown = this.#preview.shownLayers();
    if (this.measure.on()) {
      this.measure.pick(x, y, unitsPerPixel, shown);
      return;
    }
    const hit = board.index.hitTest(x, y, pickPixels * unitsPerPixel, shown);
    if (hit) this.select({ id: hit.id }, false);
    else this.clear();
  }

  // Selects { id } or { component }; with `centre`, the view is moved to it.
  select(selection, centre) {
    const board = this.#board;
    if (!board) return;
    const box = board.boxOf(selection);
    this.#selectedBox = box;
    this.#placeHighlight();
    this.#highlight.setAttribute("visibility", "visible");
    if (centre) {
      const { u, v } = board.fractionsAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
      this.#preview.centreOn(u, v);
    }
    this.selection = selection;
    claimIds(this.inspector.element, this.measure.output);
    return this.inspector.show(selection);
  }

  // The layers of a selection's elements, with the preview's names for them.
  #layersOf(selection) {
    const board = this.#board;
    if (!board) return [];
    const ids = selection.id !== undefined ? [selection.id] : board.elementsOf(selection.component);
    const names = new Map(this.#preview.layers().map((layer) => [String(layer), layer]));
    return [...new Set(ids.map((id) => board.index.layerOf(id)))].filter((name) => names.has(name)).map((name) => names.get(name));
  }

  // The outline around the selection's box as the view now shows it, a few
  // CSS pixels outside it.
  #placeHighlight() {
    const box = this.#selectedBox;
    const board = this.#board;
    if (!box || !board) return;
    const view = this.#preview.viewBox();
    const a = board.fractionsAt(box.left, box.top);
    const b = board.fractionsAt(box.right, box.bottom);
    const p = this.#preview.clientAt(a.u, a.v);
    const q = this.#preview.clientAt(b.u, b.v);
    const h = this.#highlight;
    h.setAttribute("x", Math.min(p.x, q.x) - view.left - outlinePixels);
    h.setAttribute("y", Math.min(p.y, q.y) - view.top - outlinePixels);
    h.setAttribute("width", Math.abs(q.x - p.x) + 2 * outlinePixels);
    h.setAttribute("height", Math.abs(q.y - p.y) + 2 * outlinePixels);
  }

  clear() {
    this.#selectedBox = null;
    this.selection = null;
    this.#highlight.setAttribute("visibility", "hidden");
    this.inspector.clear();
  }

  // The view as NAME.svg or NAME.png: at Fit with every layer shown the
  // whole board, the renderer's own bytes for the SVG; otherwise the shown
  // layers of the part shown.
  async save(format) {
    const preview = this.#preview;
    const board = await this.#ready;
    const all = preview.shownLayers().length === preview.layers().length;
    const layers = all ? null : preview.shownLayers();
    let box = null;
    const shown = preview.shownFractions();
    if (!preview.fitted() && board) {
      const a = board.unitsAt(shown.u0, shown.v0);
      const b = board.unitsAt(shown.u1, shown.v1);
      box = { left: a.x, top: a.y, width: Math.max(b.x - a.x, 1e-6), height: Math.max(b.y - a.y, 1e-6) };
    }
    const across = preview.shownWidth() * (shown.u1 - shown.u0) * (window.devicePixelRatio || 1);
    const width = Math.max(1, Math.min(8192, Math.round(across)));
    const height = board ? Math.max(1, Math.round(width * (box ? box.height / box.width : board.frame.height / board.frame.width))) : width;
    const name = `${this.#baseName}.${format}`;
    this.#saved.textContent = `Making ${name}…`;
    const made = await this.#drawer.exportView(this.#output, format, layers, box, { width, height });
    if (!made.ok) {
      this.#saved.textContent = `${name} could not be made (${made.text}).`;
      return;
    }
    const url = URL.createObjectURL(made.blob);
    this.#urls.push(url);
    const link = element("a", "download", `Download ${name}`);
    link.href = url;
    link.download = name;
    link.dataset.format = format;
    this.#saved.replaceChildren(link);
    link.focus();
  }

  // Lets go of the listing, the file and the board, even while the model is
  // still on its way.
  dispose() {
    for (const url of this.#urls) URL.revokeObjectURL(url);
    this.#urls = [];
    releaseIds(this.inspector.element);
    this.#held.viewer = null;
    this.#source = null;
    this.#lines = null;
    this.#output = null;
    this.#board = null;
    this.#ready = Promise.resolve(null);
    for (const part of [this.inspector, this.measure, this.search]) part.setBoard(null);
  }
}
