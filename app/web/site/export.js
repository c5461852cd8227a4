// The viewer's files, made in the drawing worker from the PCB ASCII file: the
// drawing list with what tells each element apart (the model), and the view
// as SVG or PNG. A classic script beside drawing.js; it sets
// self.padloomExport.
'use strict';

(function () {
  const MillimetresPerUnit = 0.0254;

  // { ok, frame: { left, top, width, height, background }, components,
  //   layers: [{ name, colour, numbers, texts, records, components, names, nameEnds }] }
  // or { ok: false, text }.
  function model(core, source) {
    const list = core.padloomDrawingList({ source });
    if (!list.ok) return { ok: false, text: list.text };
    return {
      ok: true,
      frame: { left: list.left, top: list.top, width: list.width, height: list.height, background: list.background },
      components: list.components,
      layers: list.layers.map(({ name, colour, numbers, texts, records, components, names, nameEnds }) =>
        ({ name, colour, numbers, texts, records, components, names, nameEnds })),
    };
  }

  function millimetres(units) {
    return `${Number((units * MillimetresPerUnit).toFixed(3))}mm`;
  }

  // The renderer's SVG of the file. With `layers` (names of the layers to
  // keep) or `box` ({ left, top, width, height }, the part shown), the layers
  // left out are dropped and the picture framed to the box; with neither it
  // is the renderer's bytes as they are.
  function svg(core, source, layers, box) {
    const pieces = [];
    if (!layers && !box) {
      const drawn = core.padloomRender({ source, onOutput: (piece) => pieces.push(piece) });
      if (!drawn.ok) throw new Error(drawn.text);
      return new Blob(pieces, { type: 'image/svg+xml' });
    }
    const kept = layers ? new Set(layers.map(String)) : null;
    const decoder = new TextDecoder();
    let rest = '';
    let dropping = false;
    let depth = 0;
    let inLayers = false;
    const take = (line) => {
      if (dropping) {
        if (line.startsWith('<g class="component"')) depth += 1;
        else if (line === '</g>' && depth-- === 0) dropping = false;
        return;
      }
      if (line.startsWith('<g class="layer"')) {
        inLayers = true;
        const layer = /data-layer="([^"]+)"/.exec(line)[1];
        if (kept && !kept.has(layer)) {
          dropping = true;
          depth = 0;
          return;
        }
      } else if (box && line.startsWith('<svg')) {
        line = line.replace(/width="[^"]*"/, `width="${millimetres(box.width)}"`)
          .replace(/height="[^"]*"/, `height="${millimetres(box.height)}"`)
          .replace(/viewBox="[^"]*"/, `viewBox="${box.left} ${box.top} ${box.width} ${box.height}"`);
      } else if (box && !inLayers && line.startsWith('<rect')) {
        line = line.replace(/x="[^"]*" y="[^"]*" width="[^"]*" height="[^"]*"/,
          `x="${box.left}" y="${box.top}" width="${box.width}" height="${box.height}"`);
      }
      pieces.push(line, '\n');
    };
    const drawn = core.padloomRender({
      source,
      onOutput: (piece) => {
        const lines = (rest + decoder.decode(piece, { stream: true })).split('\n');
        rest = lines.pop();
        for (const line of lines) take(line);
      },
    });
    if (!drawn.ok) throw new Error(drawn.text);
    if (rest) pieces.push(rest);
    return new Blob(pieces, { type: 'image/svg+xml' });
  }

  // The shown layers (`layers`, names, or every one) of the box (or the whole
  // frame) painted from the drawing list into a PNG of pixels.width by
  // pixels.height, over the board's background.
  async function png(core, source, layers, box, pixels) {
    const list = model(core, source);
    if (!list.ok) throw new Error(list.text);
    const frame = { ...list.frame, ...(box || {}) };
    const scale = pixels.width / frame.width;
    const shown = layers ? new Set(layers.map(String)) : null;
    const painted = await self.padloomDrawing.paintLayers(frame,
      list.layers.filter((layer) => !shown || shown.has(layer.name)), scale);
    const canvas = new OffscreenCanvas(Math.max(1, Math.round(frame.width * scale)), Math.max(1, Math.round(frame.height * scale)));
    const context = canvas.getContext('2d');
    context.fillStyle = frame.background;
    context.fillRect(0, 0, canvas.width, canvas.height);
    for (const { image } of painted) {
      const bitmap = await createImageBitmap(image);
      context.drawImage(bitmap, 0, 0);
      bitmap.close();
    }
    return canvas.convertToBlob({ type: 'image/png' });
  }

  self.padloomExport = { model, svg, png };
})();
