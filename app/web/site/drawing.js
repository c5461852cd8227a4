// The preview made in the worker, one picture per layer, from the renderer's
// SVG as it streams out of the core (one element per line, each layer one
// group, lowest layer first). A small board keeps its SVG, one document per
// layer, sharp at any zoom; a board of many elements is painted into one
// bitmap per layer here, since the browser would parse and lay out a large SVG
// image on the page's own thread. The page only stacks the layers and hides one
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

  const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  function xmlText(text) {
    return text.replace(/&(#x[0-9A-Fa-f]+|amp|lt|gt|quot|apos);/g, (_, name) =>
      name[0] === '#' ? String.fromCodePoint(parseInt(name.slice(2), 16)) : entities[name]);
  }

  function attributes(text) {
    const found = {};
    for (const [, name, value] of text.matchAll(/([a-zA-Z][\w:-]*)="([^"]*)"/g)) found[name] = value;
    return found;
  }

  const drawn = /<(line|path|text|rect|polygon|ellipse|circle)\b([^>]*?)(?:\/>|>([^<]*)<\/text>)/g;

  const trackLine =
    /^<line x1="([^"]*)" y1="([^"]*)" x2="([^"]*)" y2="([^"]*)" stroke="([^"]*)" stroke-width="([^"]*)" stroke-linecap="round"\/>$/;
  const arcLine = /^<path d="([^"]*)" fill="none" stroke="([^"]*)" stroke-width="([^"]*)" stroke-linecap="round"\/>$/;

  // Paints one layer: elements of the same look in a row go into one path,
  // painted when the look changes (the colours are opaque, so the picture is
  // the same as element by element).
  class Painter {
    #context;
    #look = '';
    #path = null;
    #stroked = false;

    constructor(context) {
      this.#context = context;
    }

    // The path for an element of this look, painting the one before if it differs.
    #pathFor(stroked, colour, width, cap) {
      const look = `${stroked} ${colour} ${width} ${cap}`;
      if (look !== this.#look) {
        this.flush();
        this.#look = look;
        this.#stroked = stroked;
        this.#path = new Path2D();
        if (stroked) {
          this.#context.strokeStyle = colour;
          this.#context.lineWidth = width;
          this.#context.lineCap = cap;
        } else {
          this.#context.fillStyle = colour;
        }
      }
      return this.#path;
    }

    flush() {
      if (!this.#path) return;
      if (this.#stroked) this.#context.stroke(this.#path);
      else this.#context.fill(this.#path);
      this.#path = null;
      this.#look = '';
    }

    // The elements of one SVG line, in the drawing's units.
    line(text) {
      // Tracks and arcs, most of a board, read without the general pattern.
      const track = trackLine.exec(text);
      if (track) {
        const path = this.#pathFor(true, track[5], Number(track[6]), 'round');
        path.moveTo(Number(track[1]), Number(track[2]));
        path.lineTo(Number(track[3]), Number(track[4]));
        return;
      }
      const arc = arcLine.exec(text);
      if (arc) {
        this.#pathFor(true, arc[2], Number(arc[3]), 'round').addPath(new Path2D(arc[1]));
        return;
      }
      for (const [, tag, attributeText, content] of text.matchAll(drawn)) {
        const a = attributes(attributeText);
        if (tag === 'line' || tag === 'path') {
          const path = this.#pathFor(true, a.stroke, Number(a['stroke-width'] ?? 1),
            a['stroke-linecap'] === 'round' ? 'round' : 'butt');
          if (tag === 'line') {
            path.moveTo(Number(a.x1), Number(a.y1));
            path.lineTo(Number(a.x2), Number(a.y2));
          } else {
            path.addPath(new Path2D(a.d));
          }
        } else if (tag === 'text') {
          this.#text(a, content ?? '');
        } else {
          const path = this.#pathFor(false, a.fill, 0, '');
          if (tag === 'rect') {
            path.rect(Number(a.x), Number(a.y), Number(a.width), Number(a.height));
          } else if (tag === 'polygon') {
            a.points.split(' ').forEach((pair, i) => {
              const [x, y] = pair.split(',').map(Number);
              if (i === 0) path.moveTo(x, y);
              else path.lineTo(x, y);
            });
            path.closePath();
          } else if (tag === 'ellipse') {
            const [cx, cy, rx, ry] = [Number(a.cx), Number(a.cy), Number(a.rx), Number(a.ry)];
            path.moveTo(cx + rx, cy);
            path.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
          } else if (tag === 'circle') {
            const [cx, cy, r] = [Number(a.cx), Number(a.cy), Number(a.r)];
            path.moveTo(cx + r, cy);
            path.arc(cx, cy, r, 0, 2 * Math.PI);
          }
        }
      }
    }

    #text(a, content) {
      const size = Number(a['font-size']);
      if (!(size > 0)) return;
      this.flush();
      const context = this.#context;
      context.save();
      const turn = /rotate\(([^ ]+) ([^,]+),([^)]+)\)/.exec(a.transform ?? '');
      if (turn) {
        const [cx, cy] = [Number(turn[2]), Number(turn[3])];
        context.translate(cx, cy);
        context.rotate((Number(turn[1]) * Math.PI) / 180);
        context.translate(-cx, -cy);
      }
      context.fillStyle = a.fill;
      context.font = `${size}px monospace`;
      context.fillText(xmlText(content), Number(a.x), Number(a.y));
      context.restore();
    }
  }

  function firstColour(line) {
    const match = /(?:stroke|fill)="(#[0-9a-f]{6})"/.exec(line);
    return match ? match[1] : null;
  }

  // The drawing of a PCB ASCII file (source: { size, read }):
  //   { kind: 'svg', width, height, layers: [{ layer, colour, image: Blob }] }
  //   { kind: 'bitmap', width, height, layers: [{ layer, colour, image: Blob }] }
  // (a bitmap's layers as PNG: the browser decodes an image off the page's
  // thread, where a canvas would be copied on it), or a promise of one.
  //   { kind: 'none', reason }   with a sentence for the page
  // width and height are the drawing's own size in CSS pixels.
  function draw(core, source, rasterSide) {
    if (source.size > DrawnOutputLimit) {
      return { kind: 'none', reason: 'This board is too large to draw here; the file is complete.' };
    }
    const decoder = new TextDecoder();
    let rest = '';
    let header = '';
    let box = null;
    let size = null;
    const layers = [];
    let layer = null;
    let depth = 0;
    let elements = 0;
    let painting = false;
    let tooWide = false;

    const startPainting = () => {
      painting = true;
      const [left, top, width, height] = box;
      const scale = rasterSide / Math.max(width, height);
      for (const kept of layers) openCanvas(kept, left, top, width, height, scale);
    };
    const openCanvas = (kept, left, top, width, height, scale) => {
      kept.canvas = new OffscreenCanvas(Math.max(1, Math.round(width * scale)), Math.max(1, Math.round(height * scale)));
      kept.context = kept.canvas.getContext('2d');
      kept.context.setTransform(scale, 0, 0, scale, -left * scale, -top * scale);
      kept.painter = new Painter(kept.context);
      for (const line of kept.lines) kept.painter.line(line);
      kept.lines = null;
    };

    const take = (line) => {
      if (tooWide) return;
      if (layer === null) {
        if (line.startsWith('<g class="layer"')) {
          layer = { layer: /data-layer="([^"]+)"/.exec(line)[1], colour: null, lines: [line] };
          layers.push(layer);
          depth = 0;
          if (painting) {
            const [left, top, width, height] = box;
            openCanvas(layer, left, top, width, height, rasterSide / Math.max(width, height));
          }
        } else if (line.startsWith('<svg')) {
          const a = attributes(line);
          box = a.viewBox.split(' ').map(Number);
          size = { width: parseFloat(a.width) * CssPixelsPerMillimetre, height: parseFloat(a.height) * CssPixelsPerMillimetre };
          header += line + '\n';
          tooWide = Math.max(box[2], box[3]) > SpanLimit;
        } else if (line.startsWith('<?xml')) {
          header += line + '\n';
        }
        return;
      }
      if (line.startsWith('<g class="component"')) depth += 1;
      else if (line === '</g>') {
        if (depth === 0) {
          if (layer.lines) layer.lines.push(line);
          layer = null;
          return;
        }
        depth -= 1;
      } else if (!line.startsWith('<title')) {
        elements += 1;
        layer.colour ??= firstColour(line);
      }
      if (painting) layer.painter.line(line);
      else layer.lines.push(line);
      if (!painting && elements > SvgElementLimit) startPainting();
    };

    const drawnOut = core.padloomRender({
      source,
      onOutput: (piece) => {
        const lines = (rest + decoder.decode(piece, { stream: true })).split('\n');
        rest = lines.pop();
        for (const line of lines) take(line);
      },
    });
    if (!drawnOut.ok) {
      return { kind: 'none', reason: /too large/.test(drawnOut.text)
        ? 'This board spans too far to be drawn; the file is complete.'
        : `The drawing could not be made (${drawnOut.text}); the file is complete.` };
    }
    if (tooWide) {
      return { kind: 'none', reason: 'This board spans too far for a drawing to show anything; the file is complete.' };
    }
    if (layers.length === 0) {
      return { kind: 'none', reason: 'This board has nothing to draw: no track, arc, text or pad.' };
    }
    if (!painting) {
      return {
        kind: 'svg', ...size,
        layers: layers.map((kept) => ({
          layer: kept.layer, colour: kept.colour,
          image: new Blob([header, kept.lines.join('\n'), '\n</svg>\n'], { type: 'image/svg+xml' }),
        })),
      };
    }
    for (const kept of layers) kept.painter.flush();
    return (async () => ({
      kind: 'bitmap', ...size,
      layers: await Promise.all(layers.map(async (kept) => ({
        layer: kept.layer, colour: kept.colour, image: await kept.canvas.convertToBlob({ type: 'image/png' }),
      }))),
    }))();
  }

  self.padloomDrawing = { draw };
})();
