// The spatial index of a board's drawing list: which elements a part of the
// board holds, to draw what the view shows and to find what lies under a
// pointer. Built once per board from the layers the core's drawing list gives
// (render/drawinglist.h), in the drawing list's coordinates (the SVG's: y
// downwards). A classic script: importScripts() in a worker, a <script> or a
// require() elsewhere; it sets globalThis.padloomIndex.
//
//   const index = padloomIndex.build(layers)
//   padloomIndex.buildSliced(layers, ms) → a promise of the same index, built
//     in slices of about ms each that let the thread go between them
//     layers: [{ name, numbers, texts }], lowest layer first, as the drawing
//     list gives them. The index keeps them (it reads their numbers again)
//     and never changes them.
//   index.count                     the number of elements
//   index.query(box, visibleLayers) → Uint32Array of element ids whose box
//     meets box ({ left, top, right, bottom }), in painting order
//   index.hitTest(x, y, tolerance, visibleLayers) → the topmost element whose
//     own geometry lies within tolerance of the point, or null:
//     { id, layer, index, kind }
//   index.element(id) → { id, layer, index, kind, values, text }
//     values: the element's numbers after its kind (see the drawing list);
//     text: a label's string, '' for the others
//   index.box(id) → { left, top, right, bottom }
//   index.layerOf(id), index.indexOf(id), index.kindOf(id), index.textOf(id),
//   index.offsetOf(id) (where the element's numbers start in its layer's
//     numbers), index.numbersOf(id) (its layer's numbers)
//   padloomIndex.kinds             { Line: 1, Arc: 2, Label: 3, Shape: 4 }
//   padloomIndex.sizes             how many numbers follow each kind
//   padloomIndex.boxOf(kind, values, textLength) → the box of one element
//
// An element is (layer, index): its layer's name and its place among that
// layer's elements. Its id is its place in the painting order, the SVG's:
// layer after layer, lowest first, each layer's elements in order, so a
// larger id lies on top. visibleLayers is a Set or an array of layer names;
// null or undefined stands for every layer.
//
// The box of a line holds its round caps (half its width each way), an arc's
// its whole circle with half its width, a shape's its half sizes, a label's
// an approximation of its monospace text, turned: an advance of LabelAdvance
// of its size per character, LabelAscent above the baseline, LabelDescent
// below. A hit is exact for the rest: the distance to a line's segment or an
// arc's curve (round ends included) within half the width, the inside of an
// ellipse, rectangle or octagon (a drill hole is the pad's too), the inside
// of a label's box, each grown by the tolerance.
'use strict';

(function () {
  const Kind = Object.freeze({ Line: 1, Arc: 2, Label: 3, Shape: 4 });
  // Numbers after the kind, by kind.
  const Sizes = Object.freeze([0, 5, 6, 5, 6]);
  const LabelAdvance = 0.62;
  const LabelAscent = 0.9;
  const LabelDescent = 0.3;
  // An element over more cells than this is kept aside and looked at by
  // every query: a track across the board would fill a column of the grid.
  const WideCells = 64;
  // About this many elements to a cell.
  const PerCell = 4;
  const LargestSide = 1024;
  // Elements between the points where a sliced build may stop (a power of two, less one).
  const Slice = 4095;

  // The box of one element: [left, top, right, bottom].
  function boxOf(kind, v, textLength) {
    switch (kind) {
      case Kind.Line: {
        const reach = v[4] / 2;
        return [Math.min(v[0], v[2]) - reach, Math.min(v[1], v[3]) - reach,
          Math.max(v[0], v[2]) + reach, Math.max(v[1], v[3]) + reach];
      }
      case Kind.Arc: {
        const reach = v[2] + v[5] / 2;
        return [v[0] - reach, v[1] - reach, v[0] + reach, v[1] + reach];
      }
      case Kind.Label: {
        const corners = labelCorners(v[0], v[1], v[2], v[3], textLength);
        let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
        for (let i = 0; i < 8; i += 2) {
          left = Math.min(left, corners[i]);
          right = Math.max(right, corners[i]);
          top = Math.min(top, corners[i + 1]);
          bottom = Math.max(bottom, corners[i + 1]);
        }
        return [left, top, right, bottom];
      }
      case Kind.Shape:
        return [v[0] - v[2], v[1] - v[3], v[0] + v[2], v[1] + v[3]];
      default:
        throw new Error(`unknown element kind ${kind}`);
    }
  }

  // A label's box unturned, relative to its baseline's start.
  function labelExtent(size, length) {
    return [0, -LabelAscent * size, LabelAdvance * size * Math.max(1, length), LabelDescent * size];
  }

  // The four corners of a label's box, turned clockwise on screen about its start.
  function labelCorners(x, y, size, rotation, length) {
    const [l, t, r, b] = labelExtent(size, length);
    const angle = (rotation * Math.PI) / 180;
    const cos = Math.cos(angle), sin = Math.sin(angle);
    const out = [];
    for (const [u, w] of [[l, t], [r, t], [r, b], [l, b]]) out.push(x + u * cos - w * sin, y + u * sin + w * cos);
    return out;
  }

  function segmentDistance(px, py, x1, y1, x2, y2) {
    const dx = x2 - x1, dy = y2 - y1;
    const length2 = dx * dx + dy * dy;
    const t = length2 > 0 ? Math.min(1, Math.max(0, ((px - x1) * dx + (py - y1) * dy) / length2)) : 0;
    return Math.hypot(px - (x1 + t * dx), py - (y1 + t * dy));
  }

  // Whether the point lies on the arc's curve (board angles counter-clockwise,
  // on a screen whose y points down) within `reach`, its round ends included.
  function nearArc(px, py, cx, cy, radius, start, sweep, reach) {
    const dx = px - cx, dy = py - cy;
    const distance = Math.hypot(dx, dy);
    if (Math.abs(distance - radius) > reach) return false;
    if (sweep >= 360) return true;
    const angle = (Math.atan2(-dy, dx) * 180) / Math.PI;
    const along = (((angle - start) % 360) + 360) % 360;
    if (along <= sweep) return true;
    const end = (a) => [cx + radius * Math.cos((a * Math.PI) / 180), cy - radius * Math.sin((a * Math.PI) / 180)];
    const [sx, sy] = end(start), [ex, ey] = end(start + sweep);
    return Math.hypot(px - sx, py - sy) <= reach || Math.hypot(px - ex, py - ey) <= reach;
  }

  function insideShape(px, py, x, y, halfX, halfY, shape, tolerance) {
    const dx = Math.abs(px - x), dy = Math.abs(py - y);
    const hx = halfX + tolerance, hy = halfY + tolerance;
    if (dx > hx || dy > hy) return false;
    if (shape === 2) return true;
    if (shape === 3) {
      // A regular octagon's corner cut, on the shorter side, as the SVG cuts it.
      const cut = (2 * Math.min(halfX, halfY)) / (2 + Math.SQRT2);
      return dx + dy <= halfX + halfY - cut + tolerance * Math.SQRT2;
    }
    if (hx === 0 || hy === 0) return dx <= hx && dy <= hy;
    return (dx / hx) ** 2 + (dy / hy) ** 2 <= 1;
  }

  function insideLabel(px, py, x, y, size, rotation, length, tolerance) {
    const angle = (rotation * Math.PI) / 180;
    const cos = Math.cos(angle), sin = Math.sin(angle);
    // The point in the label's unturned frame.
    const u = (px - x) * cos + (py - y) * sin;
    const w = -(px - x) * sin + (py - y) * cos;
    const [l, t, r, b] = labelExtent(size, length);
    return u >= l - tolerance && u <= r + tolerance && w >= t - tolerance && w <= b + tolerance;
  }

  class SpatialIndex {
    #layers;
    #layerOf;
    #indexOf;
    #offsetOf;
    #textOf;
    #boxes;
    #grid;
    #cellStart;
    #cellItems;
    #wide;
    #seen;
    #stamp = 0;

    // sliced: the work is left to steps(), run by buildSliced().
    constructor(layers, sliced = false) {
      this.#layers = layers.map(({ name, numbers, texts }) => ({ name: String(name), numbers, texts: texts || '' }));
      if (!sliced) for (const _ of this.steps()) { /* all at once */ }
    }

    // The building, yielding now and then: a generator a caller may run in
    // slices.
    *steps() {
      let count = 0;
      for (const { numbers } of this.#layers) {
        for (let i = 0; i < numbers.length; i += 1 + Sizes[numbers[i]]) {
          if (!Sizes[numbers[i]]) throw new Error(`unknown element kind ${numbers[i]}`);
          count++;
        }
      }
      this.count = count;
      this.#layerOf = new Uint16Array(count);
      this.#indexOf = new Uint32Array(count);
      this.#offsetOf = new Uint32Array(count);
      this.#textOf = new Uint32Array(count);
      this.#boxes = new Float64Array(4 * count);
      let id = 0;
      let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
      for (let layer = 0; layer < this.#layers.length; layer++) {
        const { numbers } = this.#layers[layer];
        let textAt = 0;
        for (let i = 0, index = 0; i < numbers.length; index++, id++) {
          const kind = numbers[i];
          const values = numbers.subarray(i + 1, i + 1 + Sizes[kind]);
          const box = boxOf(kind, values, values[4]);
          this.#layerOf[id] = layer;
          this.#indexOf[id] = index;
          this.#offsetOf[id] = i;
          this.#textOf[id] = textAt;
          if (kind === Kind.Label) textAt += values[4];
          this.#boxes.set(box, 4 * id);
          if ((id & Slice) === Slice) yield;
          left = Math.min(left, box[0]);
          top = Math.min(top, box[1]);
          right = Math.max(right, box[2]);
          bottom = Math.max(bottom, box[3]);
          i += 1 + Sizes[kind];
        }
      }
      if (count === 0) [left, top, right, bottom] = [0, 0, 0, 0];
      this.#seen = new Uint32Array(count);
      yield* this.#build(left, top, right, bottom);
    }

    // A grid of cells over the elements' boxes, each cell the ids of the
    // elements that meet it, ascending.
    *#build(left, top, right, bottom) {
      const width = Math.max(right - left, 1e-9), height = Math.max(bottom - top, 1e-9);
      const cells = Math.max(1, this.count / PerCell);
      const columns = Math.max(1, Math.min(LargestSide, Math.round(Math.sqrt((cells * width) / height))));
      const rows = Math.max(1, Math.min(LargestSide, Math.round(cells / columns)));
      this.#grid = { left, top, columns, rows, scaleX: columns / width, scaleY: rows / height };
      const counts = new Uint32Array(columns * rows + 1);
      const wide = [];
      const span = (id) => this.#cellsOf(this.#boxes[4 * id], this.#boxes[4 * id + 1], this.#boxes[4 * id + 2], this.#boxes[4 * id + 3]);
      for (let id = 0; id < this.count; id++) {
        const [x0, y0, x1, y1] = span(id);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > WideCells) {
          wide.push(id);
          continue;
        }
        for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) counts[y * columns + x + 1]++;
        if ((id & Slice) === Slice) yield;
      }
      for (let i = 1; i < counts.length; i++) counts[i] += counts[i - 1];
      const items = new Uint32Array(counts[counts.length - 1]);
      const fill = counts.slice(0, columns * rows);
      let w = 0;
      for (let id = 0; id < this.count; id++) {
        if (w < wide.length && wide[w] === id) {
          w++;
          continue;
        }
        const [x0, y0, x1, y1] = span(id);
        for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) items[fill[y * columns + x]++] = id;
        if ((id & Slice) === Slice) yield;
      }
      this.#cellStart = counts;
      this.#cellItems = items;
      this.#wide = Uint32Array.from(wide);
    }

    // The cells a box meets, clamped to the grid: [x0, y0, x1, y1].
    #cellsOf(left, top, right, bottom) {
      const g = this.#grid;
      const clamp = (value, last) => Math.min(last, Math.max(0, Math.floor(value)));
      return [clamp((left - g.left) * g.scaleX, g.columns - 1), clamp((top - g.top) * g.scaleY, g.rows - 1),
        clamp((right - g.left) * g.scaleX, g.columns - 1), clamp((bottom - g.top) * g.scaleY, g.rows - 1)];
    }

    #shownMask(visibleLayers) {
      if (visibleLayers === null || visibleLayers === undefined) return null;
      const names = new Set([...visibleLayers].map(String));
      return Uint8Array.from(this.#layers, ({ name }) => (names.has(name) ? 1 : 0));
    }

    #meets(id, left, top, right, bottom) {
      const b = this.#boxes;
      return b[4 * id] <= right && b[4 * id + 2] >= left && b[4 * id + 1] <= bottom && b[4 * id + 3] >= top;
    }

    query({ left, top, right, bottom }, visibleLayers) {
      const shown = this.#shownMask(visibleLayers);
      const found = [];
      const take = (id) => {
        if ((!shown || shown[this.#layerOf[id]]) && this.#meets(id, left, top, right, bottom)) found.push(id);
      };
      if (!(left <= right && top <= bottom) || this.count === 0) return new Uint32Array(0);
      const [x0, y0, x1, y1] = this.#cellsOf(left, top, right, bottom);
      const g = this.#grid;
      // Most of the board: every element in order is quicker than gathering.
      if ((x1 - x0 + 1) * (y1 - y0 + 1) * 2 > g.columns * g.rows) {
        for (let id = 0; id < this.count; id++) take(id);
        return Uint32Array.from(found);
      }
      const stamp = this.#nextStamp();
      const seen = this.#seen;
      for (let y = y0; y <= y1; y++) {
        for (let x = x0; x <= x1; x++) {
          const cell = y * g.columns + x;
          for (let i = this.#cellStart[cell], end = this.#cellStart[cell + 1]; i < end; i++) {
            const id = this.#cellItems[i];
            if (seen[id] === stamp) continue;
            seen[id] = stamp;
            take(id);
          }
        }
      }
      for (const id of this.#wide) take(id);
      return Uint32Array.from(found).sort();
    }

    #nextStamp() {
      if (++this.#stamp === 0xffffffff) {
        this.#seen.fill(0);
        this.#stamp = 1;
      }
      return this.#stamp;
    }

    hitTest(x, y, tolerance, visibleLayers) {
      const reach = Math.max(0, tolerance);
      const candidates = this.query({ left: x - reach, top: y - reach, right: x + reach, bottom: y + reach }, visibleLayers);
      for (let i = candidates.length - 1; i >= 0; i--) {
        const id = candidates[i];
        if (this.#hits(id, x, y, reach)) {
          return { id, layer: this.layerOf(id), index: this.#indexOf[id], kind: this.kindOf(id) };
        }
      }
      return null;
    }

    #hits(id, px, py, tolerance) {
      const n = this.#layers[this.#layerOf[id]].numbers;
      const at = this.#offsetOf[id] + 1;
      switch (n[at - 1]) {
        case Kind.Line:
          return segmentDistance(px, py, n[at], n[at + 1], n[at + 2], n[at + 3]) <= n[at + 4] / 2 + tolerance;
        case Kind.Arc:
          return nearArc(px, py, n[at], n[at + 1], n[at + 2], n[at + 3], n[at + 4], n[at + 5] / 2 + tolerance);
        case Kind.Label:
          return insideLabel(px, py, n[at], n[at + 1], n[at + 2], n[at + 3], n[at + 4], tolerance);
        default:
          return insideShape(px, py, n[at], n[at + 1], n[at + 2], n[at + 3], n[at + 4], tolerance);
      }
    }

    layerOf(id) {
      return this.#layers[this.#layerOf[id]].name;
    }

    indexOf(id) {
      return this.#indexOf[id];
    }

    offsetOf(id) {
      return this.#offsetOf[id];
    }

    numbersOf(id) {
      return this.#layers[this.#layerOf[id]].numbers;
    }

    kindOf(id) {
      return this.#layers[this.#layerOf[id]].numbers[this.#offsetOf[id]];
    }

    box(id) {
      const b = this.#boxes;
      return { left: b[4 * id], top: b[4 * id + 1], right: b[4 * id + 2], bottom: b[4 * id + 3] };
    }

    textOf(id) {
      const layer = this.#layers[this.#layerOf[id]];
      const at = this.#offsetOf[id];
      return layer.numbers[at] === Kind.Label ? layer.texts.slice(this.#textOf[id], this.#textOf[id] + layer.numbers[at + 5]) : '';
    }

    element(id) {
      const layer = this.#layers[this.#layerOf[id]];
      const at = this.#offsetOf[id];
      const kind = layer.numbers[at];
      const values = Array.from(layer.numbers.subarray(at + 1, at + 1 + Sizes[kind]));
      const text = this.textOf(id);
      return { id, layer: layer.name, index: this.#indexOf[id], kind, values, text };
    }
  }

  globalThis.padloomIndex = {
    kinds: Kind,
    sizes: Sizes,
    boxOf: (kind, values, textLength) => boxOf(kind, values, textLength ?? values[4]),
    build: (layers) => new SpatialIndex(layers),
    // The same, built in slices of about `milliseconds` each with the thread
    // let go between them: a promise of the index.
    buildSliced: async (layers, milliseconds = 8) => {
      const index = new SpatialIndex(layers, true);
      let start = performance.now();
      for (const _ of index.steps()) {
        if (performance.now() - start > milliseconds) {
          await new Promise((resolve) => setTimeout(resolve, 0));
          start = performance.now();
        }
      }
      return index;
    },
  };
})();
