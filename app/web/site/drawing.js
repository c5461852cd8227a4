// The preview made in the drawing worker, one picture per layer. The PCB
// ASCII file is read once by the core into its drawing list: the elements the
// renderer's SVG would hold, as numbers. A small board is then drawn as that
// SVG (one element per line, each layer one group, lowest layer first), one
// document per layer, sharp at any zoom; a board of many elements is painted
// from the list into one bitmap per layer, since the browser would parse and
// lay out a large SVG image on the page's own thread. The page only stacks the
// layers and hides one for a switch.
'use strict';

(function () {
  // Up to this many elements the layers stay SVG; above it they are painted.
  const SvgElementLimit = 2000;
  // Beyond this size of PCB ASCII file no drawing is made at all.
  const DrawnOutputLimit = 64 * 1024 * 1024;
  // A drawing wider or taller than this many units would show specks at best.
  const SpanLimit = 1e7;
  const CssPixelsPerMillimetre = 96 / 25.4;

  const { boxOf, kinds: Kind, sizes: Sizes } = self.padloomIndex;

  // How each kind of element of the drawing list is painted: the one place a
  // new kind states its order, beside its box in index.js. Everything in the
  // layer's colour may be painted in any order among itself, so it is
  // gathered into few paths (ListPainter); only what a kind paints in the
  // background's colour, its `hole` ([x, y, radius] or null), orders the
  // rest. `drawn` says whether the element shows at all, `paint` adds it to
  // the round its box is given.
  const Painting = {
    [Kind.Line]: {
      // A stroke of no width draws nothing (the canvas would keep the last width).
      drawn: (v) => v[4] > 0,
      paint(painter, round, v) {
        const x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3], width = v[4];
        if (x1 === x2 && y1 === y2) {
          // A round cap alone, as a disc: Chromium drops a stroke of no length.
          const dot = painter.fill(round, x1, y1);
          dot.moveTo(x1 + width / 2, y1);
          dot.arc(x1, y1, width / 2, 0, 2 * Math.PI);
          return;
        }
        const path = painter.stroke(round, (x1 + x2) / 2, (y1 + y2) / 2, width);
        path.moveTo(x1, y1);
        path.lineTo(x2, y2);
      },
      hole: () => null,
    },
    [Kind.Arc]: {
      drawn: (v) => v[5] > 0,
      // start and sweep in degrees counter-clockwise on the board: on screen,
      // whose y points down, the turn is the other way.
      paint(painter, round, v) {
        const cx = v[0], cy = v[1], radius = v[2], start = v[3], sweep = v[4], width = v[5];
        const from = (-start * Math.PI) / 180;
        const to = sweep >= 360 ? from - 2 * Math.PI : (-(start + sweep) * Math.PI) / 180;
        const path = painter.stroke(round, cx, cy, width);
        path.moveTo(cx + radius * Math.cos(from), cy + radius * Math.sin(from));
        path.arc(cx, cy, radius, from, to, true);
      },
      hole: () => null,
    },
    [Kind.Label]: {
      drawn: (v) => v[2] > 0,
      paint(painter, round, v, text) {
        round.labels.push(v[0], v[1], v[2], v[3], text);
      },
      hole: () => null,
    },
    [Kind.Shape]: {
      drawn: () => true,
      // Every outline turns clockwise on screen, as rect() and ellipse() do:
      // overlapping pads of one layer then add up under the non-zero rule.
      paint(painter, round, v) {
        const x = v[0], y = v[1], halfX = v[2], halfY = v[3], shape = v[4];
        const path = painter.fill(round, x, y);
        if (shape === 2) {
          path.rect(x - halfX, y - halfY, 2 * halfX, 2 * halfY);
        } else if (shape === 3) {
          // A regular octagon's corner cut, on the shorter side.
          const cut = (2 * Math.min(halfX, halfY)) / (2 + Math.SQRT2);
          const [left, right, top, bottom] = [x - halfX, x + halfX, y - halfY, y + halfY];
          path.moveTo(left + cut, top);
          path.lineTo(right - cut, top);
          path.lineTo(right, top + cut);
          path.lineTo(right, bottom - cut);
          path.lineTo(right - cut, bottom);
          path.lineTo(left + cut, bottom);
          path.lineTo(left, bottom - cut);
          path.lineTo(left, top + cut);
          path.closePath();
        } else {
          path.moveTo(x + halfX, y);
          path.ellipse(x, y, halfX, halfY, 0, 0, 2 * Math.PI);
        }
      },
      hole: (v) => (v[5] > 0 ? [v[0], v[1], v[5]] : null),
    },
  };

  // Paints one layer from the core's drawing list (see render/drawinglist.h).
  // Every element of a layer has the layer's colour but drill holes, which
  // have the background's. Elements of one colour can be painted in any
  // order, so they are gathered into few paths and painted at the end:
  //  - by tile, the canvas cut into Tiles × Tiles, each element in the tile of
  //    its centre: a path spread over the whole canvas rasterises slowly, and
  //    WebKit, which paints later, keeps a mask the size of each path's box;
  //  - strokes by width;
  //  - by round, where holes order them: an element over a hole painted
  //    before it goes into a later round than that hole, a hole into no
  //    earlier round than the elements beneath it. A round paints its
  //    elements, then its holes. A coarse grid of the canvas keeps, for each
  //    cell, the latest round of a hole and of an element over it.
  //
  // A view (paintView) is small and painted often: fewer tiles and a coarser
  // grid there, and stroke widths rounded to an eighth of a pixel, which
  // nobody sees, so that fewer paths are painted.
  class ListPainter {
    static Tiles = 8;
    static Grid = 512;
    #tiles;
    #grid;
    #widthStep;
    // Paths painted between two readings of a pixel. WebKit draws an
    // OffscreenCanvas only when it is read, and holds every path's mask until
    // then: a board of many holes took it past 6 GB.
    static CallsBetweenSyncs = 1024;
    #context;
    #colour;
    #background;
    #frame;
    #tileX;
    #tileY;
    #cellX;
    #cellY;
    #rounds = [];
    #holeRounds = null;
    #paintRounds = null;
    #calls = 0;

    // options: { tiles, grid, widthStep (units a width is rounded to) }.
    constructor(context, colour, background, frame, { tiles = ListPainter.Tiles, grid = ListPainter.Grid, widthStep = 0 } = {}) {
      this.#context = context;
      this.#colour = colour;
      this.#background = background;
      this.#frame = frame;
      this.#tiles = tiles;
      this.#grid = grid;
      this.#widthStep = widthStep;
      this.#tileX = tiles / frame.width;
      this.#tileY = tiles / frame.height;
      this.#cellX = grid / frame.width;
      this.#cellY = grid / frame.height;
    }

    #tileOf(x, y) {
      const last = this.#tiles - 1;
      const tx = Math.min(last, Math.max(0, Math.floor((x - this.#frame.left) * this.#tileX)));
      const ty = Math.min(last, Math.max(0, Math.floor((y - this.#frame.top) * this.#tileY)));
      return ty * this.#tiles + tx;
    }

    // The largest value of `cells` over the extent, at least `least`; with
    // `mark`, the extent's cells raised to `mark` as well.
    #scan(cells, left, top, right, bottom, least, mark) {
      const last = this.#grid - 1;
      const cell = (value, origin, scale) => Math.min(last, Math.max(0, Math.floor((value - origin) * scale)));
      const x0 = cell(left, this.#frame.left, this.#cellX), x1 = cell(right, this.#frame.left, this.#cellX);
      const y0 = cell(top, this.#frame.top, this.#cellY), y1 = cell(bottom, this.#frame.top, this.#cellY);
      let found = least;
      for (let y = y0; y <= y1; y++) {
        for (let x = y * this.#grid + x0, end = y * this.#grid + x1; x <= end; x++) {
          if (cells[x] > found) found = cells[x];
          if (mark !== undefined && cells[x] < mark) cells[x] = mark;
        }
      }
      return found;
    }

    // The round of an element of the layer's colour over the extent: one
    // after the latest hole beneath it. Before any hole every element is in
    // round 0, and no grid is kept.
    #roundOf(left, top, right, bottom) {
      if (!this.#holeRounds) return this.#round(0);
      const round = this.#scan(this.#holeRounds, left, top, right, bottom, -1) + 1;
      if (round > 0) this.#scan(this.#paintRounds, left, top, right, bottom, 0, round);
      return this.#round(round);
    }

    #round(index) {
      while (this.#rounds.length <= index) this.#rounds.push({ tiles: new Map(), holes: new Map(), labels: [] });
      return this.#rounds[index];
    }

    #tile(round, x, y) {
      const index = this.#tileOf(x, y);
      let tile = round.tiles.get(index);
      if (!tile) round.tiles.set(index, (tile = { strokes: new Map(), fills: null }));
      return tile;
    }

    // One element of the drawing list: its kind's painting (Painting below)
    // in the round its box (index.js) gives it.
    add(kind, values, text) {
      const how = Painting[kind];
      if (!how) throw new Error(`unknown element kind ${kind}`);
      if (!how.drawn(values)) return;
      const box = boxOf(kind, values, text.length);
      how.paint(this, this.#roundOf(box[0], box[1], box[2], box[3]), values, text);
      const hole = how.hole(values);
      if (hole) this.#hole(...hole);
    }

    stroke(round, x, y, width) {
      const step = this.#widthStep;
      if (step > 0) width = Math.max(step, Math.round(width / step) * step);
      const tile = this.#tile(round, x, y);
      let path = tile.strokes.get(width);
      if (!path) tile.strokes.set(width, (path = new Path2D()));
      return path;
    }

    fill(round, x, y) {
      const tile = this.#tile(round, x, y);
      return (tile.fills ??= new Path2D());
    }

    // A hole goes into the latest round of what lies beneath it.
    #hole(x, y, radius) {
      if (!this.#holeRounds) {
        this.#holeRounds = new Int32Array(this.#grid * this.#grid).fill(-1);
        this.#paintRounds = new Int32Array(this.#grid * this.#grid);
      }
      const [left, top, right, bottom] = [x - radius, y - radius, x + radius, y + radius];
      const index = this.#scan(this.#paintRounds, left, top, right, bottom, 0);
      this.#scan(this.#holeRounds, left, top, right, bottom, -1, index);
      const holes = this.#round(index).holes;
      const tile = this.#tileOf(x, y);
      let path = holes.get(tile);
      if (!path) holes.set(tile, (path = new Path2D()));
      path.moveTo(x + radius, y);
      path.arc(x, y, radius, 0, 2 * Math.PI);
    }

    #painted() {
      if (++this.#calls % ListPainter.CallsBetweenSyncs === 0) this.#context.getImageData(0, 0, 1, 1);
    }

    // Paints what was gathered, round after round.
    finish() {
      const context = this.#context;
      context.lineCap = 'round';
      let font = 0;
      for (const round of this.#rounds) {
        context.strokeStyle = this.#colour;
        context.fillStyle = this.#colour;
        for (const { strokes, fills } of round.tiles.values()) {
          for (const [width, path] of strokes) {
            context.lineWidth = width;
            context.stroke(path);
            this.#painted();
          }
          if (fills) {
            context.fill(fills);
            this.#painted();
          }
        }
        const labels = round.labels;
        for (let i = 0; i < labels.length; i += 5) {
          const [x, y, size, rotation, text] = labels.slice(i, i + 5);
          if (size !== font) {
            context.font = `${size}px monospace`;
            font = size;
          }
          // As in the SVG: control characters but the tab cannot be shown.
          const shown = text.replace(/[\x00-\x08\x0a-\x1f]/g, '\ufffd');
          if (rotation === 0) {
            context.fillText(shown, x, y);
          } else {
            const turned = context.getTransform();
            context.translate(x, y);
            context.rotate((rotation * Math.PI) / 180);
            context.fillText(shown, 0, 0);
            context.setTransform(turned);
          }
          this.#painted();
        }
        context.fillStyle = this.#background;
        for (const path of round.holes.values()) {
          context.fill(path);
          this.#painted();
        }
      }
      this.#rounds = [];
    }
  }

  // Paints one layer of the list ({ layer, colour, numbers, texts }) into a
  // canvas of the frame at `scale` pixels per unit.
  function paintLayer(frame, layer, scale) {
    const canvas = new OffscreenCanvas(Math.max(1, Math.round(frame.width * scale)), Math.max(1, Math.round(frame.height * scale)));
    const context = canvas.getContext('2d');
    context.setTransform(scale, 0, 0, scale, -frame.left * scale, -frame.top * scale);
    const painter = new ListPainter(context, layer.colour, frame.background, frame);
    const n = layer.numbers;
    let textAt = 0;
    for (let i = 0; i < n.length;) {
      const kind = n[i];
      const size = Sizes[kind];
      if (!size) throw new Error(`unknown element kind ${kind}`);
      const values = n.subarray(i + 1, i + 1 + size);
      let text = '';
      if (kind === Kind.Label) {
        text = layer.texts.slice(textAt, textAt + values[4]);
        textAt += values[4];
      }
      painter.add(kind, values, text);
      i += 1 + size;
    }
    painter.finish();
    return canvas;
  }

  const ViewPainting = (scale) => ({ tiles: 2, grid: 128, widthStep: 1 / (8 * scale) });

  // The part of the board a view shows, painted at the screen's resolution
  // from the index (index.js) of the board's list (`list`: { frame, layers:
  // [{ name, colour }] } lowest first, maybe some of the board's layers
  // only): `view` is { left, top, scale, width, height, layers, mirrored },
  // the board's point at the canvas's top left corner (its right one when
  // mirrored), device pixels per unit, the canvas's size in device pixels
  // and the names of the layers shown. A promise of [{ name, bitmap }], an
  // ImageBitmap per layer shown, for the page to lay over the board's
  // background in order; or of null once `wanted()` says the view has moved
  // on: it is asked between layers, after a pause in which the worker can
  // hear of a newer view.
  async function paintView(list, index, view, wanted = () => true) {
    const { left, top, scale, width, height } = view;
    const box = { left, top, right: left + width / scale, bottom: top + height / scale };
    const { frame } = list;
    const shown = new Set(view.layers);
    const area = { left, top, width: box.right - left, height: box.bottom - top };
    const pause = () => new Promise((resolve) => setTimeout(resolve, 0));
    const painted = [];
    for (const layer of list.layers) {
      if (!shown.has(layer.name)) continue;
      await pause();
      if (!wanted()) return null;
      const canvas = new OffscreenCanvas(Math.max(1, width), Math.max(1, height));
      const context = canvas.getContext('2d');
      if (view.mirrored) context.setTransform(-scale, 0, 0, scale, width + left * scale, -top * scale);
      else context.setTransform(scale, 0, 0, scale, -left * scale, -top * scale);
      const painter = new ListPainter(context, layer.colour, frame.background, area, ViewPainting(scale));
      for (const id of index.query(box, [layer.name])) {
        const at = index.offsetOf(id);
        const kind = index.kindOf(id);
        painter.add(kind, index.numbersOf(id).subarray(at + 1, at + 1 + Sizes[kind]), index.textOf(id));
      }
      await pause();
      if (!wanted()) return null;
      painter.finish();
      // Read once, so that WebKit has painted it before it is handed over.
      context.getImageData(0, 0, 1, 1);
      painted.push({ name: layer.name, bitmap: canvas.transferToImageBitmap() });
    }
    return painted;
  }

  // A small board's layers as SVG documents of the renderer's text (one
  // element per line, each layer one group, lowest layer first).
  function svgLayers(core, source) {
    const decoder = new TextDecoder();
    let rest = '';
    let header = '';
    const layers = [];
    let layer = null;
    let depth = 0;
    const take = (line) => {
      if (layer === null) {
        if (line.startsWith('<g class="layer"')) {
          layer = { layer: /data-layer="([^"]+)"/.exec(line)[1], lines: [line] };
          layers.push(layer);
          depth = 0;
        } else if (line.startsWith('<svg') || line.startsWith('<?xml')) {
          header += line + '\n';
        }
        return;
      }
      if (line.startsWith('<g class="component"')) depth += 1;
      else if (line === '</g>') {
        if (depth === 0) {
          layer.lines.push(line);
          layer = null;
          return;
        }
        depth -= 1;
      }
      layer.lines.push(line);
    };
    const drawnOut = core.padloomRender({
      source,
      onOutput: (piece) => {
        const lines = (rest + decoder.decode(piece, { stream: true })).split('\n');
        rest = lines.pop();
        for (const line of lines) take(line);
      },
    });
    if (!drawnOut.ok) throw new Error(drawnOut.text);
    return layers.map((kept) => ({
      layer: kept.layer,
      image: new Blob([header, kept.lines.join('\n'), '\n</svg>\n'], { type: 'image/svg+xml' }),
    }));
  }

  // The drawing of a PCB ASCII file (source: { size, read }):
  //   { kind: 'svg', width, height, layers: [{ layer, colour, image: Blob }] }
  //   { kind: 'bitmap', width, height, layers: [{ layer, colour, image: Blob }] }
  // (a bitmap's layers as PNG: the browser decodes an image off the page's
  // thread, where a canvas would be copied on it), or a promise of one.
  //   { kind: 'list', width, height, scale, frame, layers: [{ name, colour, numbers, texts }] }
  // (with `shared`, a large board's list, for the page to share its layers
  // out among workers that paint them, paintLayers)
  //   { kind: 'none', reason, fault }   with a sentence for the page (and,
  // for a file the core could not read, its fault as "LINE: what")
  // A bitmap drawing's scale is its pictures' pixels per unit. An svg or
  // bitmap drawing holds the board's list as well, `list`: { frame,
  // layers: [{ name, colour, numbers, texts }] }, for the view's own painting
  // (paintView).
  // width and height are the drawing's own size in CSS pixels. The file is
  // read once into the core's drawing list; a small board is then drawn as
  // the renderer's SVG, a large one painted from the list.
  function draw(core, source, rasterSide, shared) {
    if (source.size > DrawnOutputLimit) {
      return { kind: 'none', reason: 'This board is too large to draw here; the file is complete.' };
    }
    const list = core.padloomDrawingList({ source });
    if (!list.ok) {
      return { kind: 'none', reason: /too large/.test(list.text)
        ? 'This board spans too far to be drawn; the file is complete.'
        : `The drawing could not be made (${list.text}); the file is complete.`,
      // What the file itself is faulted for ("LINE: what"), for a file opened as it is.
      fault: /too large/.test(list.text) ? undefined : list.text };
    }
    if (Math.max(list.width, list.height) > SpanLimit) {
      return { kind: 'none', reason: 'This board spans too far for a drawing to show anything; the file is complete.' };
    }
    if (list.layers.length === 0) {
      return { kind: 'none', reason: 'This board has nothing to draw: no track, arc, text or pad.' };
    }
    const size = {
      width: list.widthMillimetres * CssPixelsPerMillimetre,
      height: list.heightMillimetres * CssPixelsPerMillimetre,
    };
    const frame = { left: list.left, top: list.top, width: list.width, height: list.height, background: list.background };
    const layers = list.layers.map(({ name, colour, numbers, texts }) => ({ name, colour, numbers, texts }));
    if (list.elements <= SvgElementLimit) {
      const colours = new Map(list.layers.map((layer) => [layer.name, layer.colour]));
      return {
        kind: 'svg', ...size,
        layers: svgLayers(core, source).map((kept) => ({ ...kept, colour: colours.get(kept.layer) })),
        list: { frame, layers },
      };
    }
    const scale = rasterSide / Math.max(list.width, list.height);
    if (shared) return { kind: 'list', ...size, scale, frame, layers };
    return paintLayers(frame, layers.map((layer) => ({ ...layer })), scale)
      .then((painted) => ({ kind: 'bitmap', ...size, scale, layers: painted, list: { frame, layers } }));
  }

  // Layers of a drawing list ({ name, colour, numbers, texts }) painted at
  // `scale`, as PNG: a promise of [{ layer, colour, image }], each layer's
  // picture encoded while the next is painted.
  // With `handBack`, each answer holds its layer's numbers too, for the view
  // to paint from once they are moved back to the page.
  function paintLayers(frame, layers, scale, handBack = false) {
    return Promise.all(layers.map((layer) => {
      const canvas = paintLayer(frame, layer, scale);
      const numbers = handBack ? layer.numbers : undefined;
      layer.numbers = null;
      return canvas.convertToBlob({ type: 'image/png' })
        .then((image) => ({ layer: layer.name, colour: layer.colour, image, ...(handBack && { numbers }) }));
    }));
  }

  self.padloomDrawing = { draw, paintLayers, paintView, painting: Painting };
})();
