// The preview made in the workers, one picture per layer. The PCB ASCII file
// is read once by the core into its drawing list: the elements the renderer's
// SVG would hold, as numbers. A small board is then drawn as that SVG (one
// element per line, each layer one group, lowest layer first), one document
// per layer, sharp at any zoom; a board of many elements is painted from the
// list into one bitmap per layer, since the browser would parse and lay out a
// large SVG image on the page's own thread, and its layers are shared out
// among workers (paintLayers). The page only stacks the layers and hides one
// for a switch.
'use strict';

(function () {
  // Up to this many elements the layers stay SVG; above it they are painted.
  const SvgElementLimit = 2000;
  // Beyond this size of PCB ASCII file no drawing is made at all.
  const DrawnOutputLimit = 64 * 1024 * 1024;
  // A drawing wider or taller than this many units would show specks at best.
  const SpanLimit = 1e7;
  const CssPixelsPerMillimetre = 96 / 25.4;

  // Paints one layer from the core's drawing list (see render/drawinglist.h).
  // Every element of a layer has the layer's colour but drill holes, which
  // have the background's: elements of one colour can be painted in any order,
  // so they are gathered, strokes by width, and painted a batch at a time.
  // Only a hole between them orders them: an element that may overlap a hole
  // not yet painted (a coarse grid of the holes' cells tells) first has the
  // gathered elements painted, then the holes.
  class ListPainter {
    static Grid = 256;
    // Elements per batch: a path spread across the whole board rasterises
    // slower than several small ones (in Chromium 2.6 s against 3.2 s for a
    // 10 MB listing's layers on two cores).
    static Batch = 64;
    #gathered = 0;
    #context;
    #colour;
    #background;
    #strokes = new Map();
    #fills = null;
    #holes = null;
    #cells = new Int32Array(ListPainter.Grid * ListPainter.Grid);
    #round = 1;
    #cellX;
    #cellY;
    #left;
    #top;
    #fontSize = 0;

    constructor(context, colour, background, frame) {
      this.#context = context;
      this.#colour = colour;
      this.#background = background;
      this.#left = frame.left;
      this.#top = frame.top;
      this.#cellX = ListPainter.Grid / frame.width;
      this.#cellY = ListPainter.Grid / frame.height;
      context.lineCap = 'round';
    }

    // Calls visit(index) for each cell of the grid the extent touches.
    #eachCell(left, top, right, bottom, visit) {
      const last = ListPainter.Grid - 1;
      const cell = (value, origin, scale) => Math.min(last, Math.max(0, Math.floor((value - origin) * scale)));
      const x0 = cell(left, this.#left, this.#cellX), x1 = cell(right, this.#left, this.#cellX);
      const y0 = cell(top, this.#top, this.#cellY), y1 = cell(bottom, this.#top, this.#cellY);
      for (let y = y0; y <= y1; y++) {
        for (let x = x0; x <= x1; x++) if (visit(y * ListPainter.Grid + x)) return true;
      }
      return false;
    }

    // Before an element of the layer's colour over that extent.
    #coloured(left, top, right, bottom) {
      if (this.#holes && this.#eachCell(left, top, right, bottom, (i) => this.#cells[i] === this.#round)) this.flush();
    }

    #stroke(width) {
      this.#gather();
      let path = this.#strokes.get(width);
      if (!path) this.#strokes.set(width, (path = new Path2D()));
      return path;
    }

    #gather() {
      if (++this.#gathered > ListPainter.Batch) {
        this.flush();
        this.#gathered = 1;
      }
    }

    #fill() {
      this.#gather();
      return (this.#fills ??= new Path2D());
    }

    flush() {
      const context = this.#context;
      context.strokeStyle = this.#colour;
      for (const [width, path] of this.#strokes) {
        context.lineWidth = width;
        context.stroke(path);
      }
      this.#strokes.clear();
      this.#gathered = 0;
      context.fillStyle = this.#colour;
      if (this.#fills) context.fill(this.#fills);
      this.#fills = null;
      if (this.#holes) {
        context.fillStyle = this.#background;
        context.fill(this.#holes);
        this.#holes = null;
        this.#round += 1;
      }
    }

    line(x1, y1, x2, y2, width) {
      // A stroke of no width draws nothing (the canvas would keep the last width).
      if (!(width > 0)) return;
      const reach = width / 2;
      this.#coloured(Math.min(x1, x2) - reach, Math.min(y1, y2) - reach, Math.max(x1, x2) + reach, Math.max(y1, y2) + reach);
      const path = this.#stroke(width);
      path.moveTo(x1, y1);
      path.lineTo(x2, y2);
    }

    // start and sweep in degrees counter-clockwise on the board: on screen,
    // whose y points down, the turn is the other way.
    arc(cx, cy, radius, start, sweep, width) {
      if (!(width > 0)) return;
      const reach = radius + width / 2;
      this.#coloured(cx - reach, cy - reach, cx + reach, cy + reach);
      const from = (-start * Math.PI) / 180;
      const to = sweep >= 360 ? from - 2 * Math.PI : (-(start + sweep) * Math.PI) / 180;
      const path = this.#stroke(width);
      path.moveTo(cx + radius * Math.cos(from), cy + radius * Math.sin(from));
      path.arc(cx, cy, radius, from, to, true);
    }

    label(x, y, size, rotation, text) {
      if (!(size > 0)) return;
      // A text is painted at once: after any hole that came before it.
      if (this.#holes) this.flush();
      const context = this.#context;
      if (size !== this.#fontSize) {
        context.font = `${size}px monospace`;
        this.#fontSize = size;
      }
      context.fillStyle = this.#colour;
      // As in the SVG: control characters but the tab cannot be shown.
      const shown = text.replace(/[\x00-\x08\x0a-\x1f]/g, '\ufffd');
      if (rotation === 0) {
        context.fillText(shown, x, y);
        return;
      }
      const turned = context.getTransform();
      context.translate(x, y);
      context.rotate((rotation * Math.PI) / 180);
      context.fillText(shown, 0, 0);
      context.setTransform(turned);
    }

    shape(x, y, halfX, halfY, shape, hole) {
      this.#coloured(x - halfX, y - halfY, x + halfX, y + halfY);
      const path = this.#fill();
      if (shape === 2) {
        path.rect(x - halfX, y - halfY, 2 * halfX, 2 * halfY);
      } else if (shape === 3) {
        // A regular octagon's corner cut, on the shorter side.
        const cut = (2 * Math.min(halfX, halfY)) / (2 + Math.SQRT2);
        const [left, right, top, bottom] = [x - halfX, x + halfX, y - halfY, y + halfY];
        path.moveTo(left + cut, bottom);
        path.lineTo(right - cut, bottom);
        path.lineTo(right, bottom - cut);
        path.lineTo(right, top + cut);
        path.lineTo(right - cut, top);
        path.lineTo(left + cut, top);
        path.lineTo(left, top + cut);
        path.lineTo(left, bottom - cut);
        path.closePath();
      } else {
        path.moveTo(x + halfX, y);
        path.ellipse(x, y, halfX, halfY, 0, 0, 2 * Math.PI);
      }
      if (hole > 0) {
        this.#eachCell(x - hole, y - hole, x + hole, y + hole, (i) => {
          this.#cells[i] = this.#round;
        });
        const holes = (this.#holes ??= new Path2D());
        holes.moveTo(x + hole, y);
        holes.arc(x, y, hole, 0, 2 * Math.PI);
      }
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
      const at = i + 1;
      switch (n[i]) {
        case 1:
          painter.line(n[at], n[at + 1], n[at + 2], n[at + 3], n[at + 4]);
          i = at + 5;
          break;
        case 2:
          painter.arc(n[at], n[at + 1], n[at + 2], n[at + 3], n[at + 4], n[at + 5]);
          i = at + 6;
          break;
        case 3: {
          const length = n[at + 4];
          painter.label(n[at], n[at + 1], n[at + 2], n[at + 3], layer.texts.slice(textAt, textAt + length));
          textAt += length;
          i = at + 5;
          break;
        }
        case 4:
          painter.shape(n[at], n[at + 1], n[at + 2], n[at + 3], n[at + 4], n[at + 5]);
          i = at + 6;
          break;
        default:
          throw new Error(`unknown element kind ${n[i]}`);
      }
    }
    painter.flush();
    return canvas;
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
  //   { kind: 'list', width, height, scale, frame, layers: [{ layer, name, colour, numbers, texts }] }
  // (a large board: its layers to be painted by paintLayers at scale, as
  // bitmaps; the page shares them out among workers)
  //   { kind: 'none', reason }   with a sentence for the page
  // width and height are the drawing's own size in CSS pixels. The file is
  // read once into the core's drawing list; a small board is then drawn as
  // the renderer's SVG, a large one painted from the list.
  function draw(core, source, rasterSide) {
    if (source.size > DrawnOutputLimit) {
      return { kind: 'none', reason: 'This board is too large to draw here; the file is complete.' };
    }
    const list = core.padloomDrawingList({ source });
    if (!list.ok) {
      return { kind: 'none', reason: /too large/.test(list.text)
        ? 'This board spans too far to be drawn; the file is complete.'
        : `The drawing could not be made (${list.text}); the file is complete.` };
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
    if (list.elements <= SvgElementLimit) {
      const colours = new Map(list.layers.map((layer) => [layer.name, layer.colour]));
      return {
        kind: 'svg', ...size,
        layers: svgLayers(core, source).map((kept) => ({ ...kept, colour: colours.get(kept.layer) })),
      };
    }
    // Painted by the page's painters, each a few layers (paintLayers).
    return {
      kind: 'list', ...size, scale: rasterSide / Math.max(list.width, list.height),
      frame: { left: list.left, top: list.top, width: list.width, height: list.height, background: list.background },
      layers: list.layers.map(({ layer, name, colour, numbers, texts }) => ({ layer, name, colour, numbers, texts })),
    };
  }

  // Layers of a drawing list ({ layer, name, colour, numbers, texts }) painted
  // at `scale`, as PNG: [{ layer, colour, image }], each layer's picture
  // encoded while the next is painted.
  function paintLayers(frame, layers, scale) {
    return Promise.all(layers.map((layer) => {
      const canvas = paintLayer(frame, layer, scale);
      return canvas.convertToBlob({ type: 'image/png' }).then((image) => ({
        layer: layer.name, colour: layer.colour, image,
      }));
    }));
  }

  self.padloomDrawing = { draw, paintLayers };
})();
