// What the viewer knows of a drawn board: the drawing list with each
// element's record, component and pad name (the worker's model, export.js),
// its spatial index (index.js), and for a converted listing the line of each
// record and the listing itself, to read a line back.

import "./index.js";

const { kinds } = globalThis.padloomIndex;
export const MillimetresPerMil = 0.0254;

export const kindNames = new Map([
  [kinds.Line, "track"],
  [kinds.Arc, "arc"],
  [kinds.Label, "text"],
  [kinds.Shape, "pad"],
]);

// The listing's lines read back from its File: `starts` holds the byte
// offset of every step-th line's start (line 1, step + 1, ...), noted by the
// worker while converting, so a line costs one small read.
export class ListingLines {
  static Chunk = 1 << 16;
  static Longest = 4096;
  #file;
  #starts;
  #step;
  #text = null;

  constructor(file, starts, step) {
    this.#file = file;
    this.#starts = starts;
    this.#step = step;
  }

  // The text of line n (from 1), without its line end, cut to Longest bytes.
  async line(n) {
    const block = Math.floor((n - 1) / this.#step);
    if (n < 1 || block >= this.#starts.length) return "";
    let skip = (n - 1) - block * this.#step;
    let offset = this.#starts[block];
    let found = null;
    while (offset < this.#file.size) {
      const bytes = new Uint8Array(await this.#file.slice(offset, offset + ListingLines.Chunk).arrayBuffer());
      let at = 0;
      while (skip > 0) {
        const end = bytes.indexOf(10, at);
        if (end < 0) break;
        at = end + 1;
        skip -= 1;
      }
      if (skip > 0) {
        offset += bytes.length;
        continue;
      }
      const end = bytes.indexOf(10, at);
      found = bytes.subarray(at, end < 0 ? Math.min(bytes.length, at + ListingLines.Longest) : Math.min(end, at + ListingLines.Longest));
      if (end < 0 && at + ListingLines.Longest > bytes.length && offset + bytes.length < this.#file.size) {
        // The line goes on past this read: read it from its start.
        const rest = new Uint8Array(await this.#file.slice(offset + at, offset + at + ListingLines.Longest).arrayBuffer());
        const stop = rest.indexOf(10);
        found = rest.subarray(0, stop < 0 ? rest.length : stop);
      }
      break;
    }
    if (!found) return "";
    if (found.length > 0 && found[found.length - 1] === 13) found = found.subarray(0, found.length - 1);
    return latin1(found);
  }

  // The whole listing as text, read once, for the search: one character a
  // byte, Latin-1 as every other listing text of the page. The browser's
  // decoder is far quicker than building it here; it has no Latin-1 but
  // windows-1252, whose 27 characters of 0x80..0x9F are turned back.
  text() {
    this.#text ??= this.#file.arrayBuffer().then((buffer) =>
      new TextDecoder("windows-1252").decode(buffer).replace(windows1252Only, (c) => String.fromCharCode(windows1252Bytes.get(c))));
    return this.#text;
  }
}

const windows1252Bytes = new Map();
{
  const decoded = new TextDecoder("windows-1252").decode(Uint8Array.from({ length: 32 }, (_, i) => 0x80 + i));
  for (let i = 0; i < 32; i++) if (decoded.charCodeAt(i) !== 0x80 + i) windows1252Bytes.set(decoded[i], 0x80 + i);
}
const windows1252Only = new RegExp(`[${[...windows1252Bytes.keys()].join("")}]`, "g");

function latin1(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return text;
}

export class Board {
  #recordElement = null;
  #componentElements = null;
  #recordComponent = null;

  // model: the worker's model; recordLines: the listing line of each record
  // (a Uint32Array) or null for a file opened as it is; lines: ListingLines or null.
  constructor(model, recordLines, lines) {
    this.frame = model.frame;
    this.components = model.components;
    this.layers = model.layers;
    this.recordLines = recordLines;
    this.lines = lines;
    // Built in slices that let the page go on; `indexed` resolves once built.
    this.index = null;
    this.indexed = globalThis.padloomIndex.buildSliced(model.layers).then((index) => (this.index = index));
    this.#layerAt = new Map(model.layers.map((layer, i) => [String(layer.name), i]));
  }

  #layerAt;

  // Board units (the drawing list's, y downwards) of a fraction of the drawing, and back.
  unitsAt(u, v) {
    return { x: this.frame.left + u * this.frame.width, y: this.frame.top + v * this.frame.height };
  }

  fractionsAt(x, y) {
    return { u: (x - this.frame.left) / this.frame.width, v: (y - this.frame.top) / this.frame.height };
  }

  // An element by its id in the index: what the inspector shows of it.
  element(id) {
    const found = this.index.element(id);
    const layer = this.layers[this.#layerAt.get(found.layer)];
    const i = found.index;
    const nameStart = i === 0 ? 0 : layer.nameEnds[i - 1];
    const record = layer.records[i];
    return {
      ...found,
      name: layer.names.slice(nameStart, layer.nameEnds[i]),
      record,
      component: layer.components[i],
      line: this.lineOf(record),
    };
  }

  // The listing line of a record, 0 when there is none.
  lineOf(record) {
    return this.recordLines && record < this.recordLines.length ? this.recordLines[record] : 0;
  }

  // The element drawn from a record, or -1 (a record that draws nothing).
  elementOfRecord(record) {
    if (!this.#recordElement) {
      const count = this.recordLines ? this.recordLines.length : 0;
      let largest = count;
      for (const layer of this.layers) for (const r of layer.records) largest = Math.max(largest, r + 1);
      this.#recordElement = new Int32Array(largest).fill(-1);
      let id = 0;
      for (const layer of this.layers) {
        for (const r of layer.records) this.#recordElement[r] = id++;
      }
    }
    return record < this.#recordElement.length ? this.#recordElement[record] : -1;
  }

  // The component made by a record, or -1.
  componentOfRecord(record) {
    this.#recordComponent ??= new Map(this.components.map((c, i) => [c.record, i]));
    return this.#recordComponent.get(record) ?? -1;
  }

  // The first record of a listing line, or -1.
  firstRecordOf(line) {
    const table = this.recordLines;
    if (!table) return -1;
    let low = 0, high = table.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (table[middle] < line) low = middle + 1;
      else high = middle;
    }
    return low < table.length && table[low] === line ? low : -1;
  }

  // The ids of a component's elements.
  elementsOf(component) {
    if (!this.#componentElements) {
      this.#componentElements = new Map();
      let id = 0;
      for (const layer of this.layers) {
        for (const c of layer.components) {
          if (c >= 0) {
            if (!this.#componentElements.has(c)) this.#componentElements.set(c, []);
            this.#componentElements.get(c).push(id);
          }
          id++;
        }
      }
    }
    return this.#componentElements.get(component) ?? [];
  }

  // The box of a selection ({ id } or { component }), in board units.
  boxOf(selection) {
    if (selection.id !== undefined) return this.index.box(selection.id);
    const ids = this.elementsOf(selection.component);
    const c = this.components[selection.component];
    const box = { left: c.x, top: -c.y, right: c.x, bottom: -c.y };
    for (const id of ids) {
      const b = this.index.box(id);
      box.left = Math.min(box.left, b.left);
      box.top = Math.min(box.top, b.top);
      box.right = Math.max(box.right, b.right);
      box.bottom = Math.max(box.bottom, b.bottom);
    }
    return box;
  }
}

// A length in mil as the viewer shows it: at most three decimals, never -0.
export function mils(value) {
  return String(Number(value.toFixed(3)) + 0);
}

export function millimetres(value) {
  return String(Number((value * MillimetresPerMil).toFixed(4)) + 0);
}
