// The conversion and the drawing off the page's thread. The page runs two of
// these: one converts listings (one per message, read from the File in blocks,
// the PCB ASCII file folded into Blobs as it comes) and one draws finished
// files, so that a file is offered before its picture is made. While a large
// board is drawn, more of these paint some of its layers side by side; they
// never load the core. A view worker holds some of one board's layers and
// paints the part of them a view shows, at the screen's resolution. The page
// ends a conversion by ending its worker.
'use strict';

// Every file this worker asks for names the page's version, which the page
// gave as the worker's name (its address need not keep its query once the
// service worker has answered it): the service worker answers with that
// version's files, whichever version it is itself.
const version = self.name ? `?build=${encodeURIComponent(self.name)}` : '';
importScripts(`index.js${version}`, `drawing.js${version}`, `export.js${version}`);

// Loaded and started by the first message that needs it ("prepare" asks
// early, so that it compiles while the person chooses a listing). A failed
// start (the .wasm not reachable) is kept as a rejected promise: the page then
// replaces this worker.
let corePromise = null;

function startCore() {
  corePromise ??= new Promise((resolve) => {
    importScripts(`padloom-core.js${version}`);
    resolve(createPadloomCore({ locateFile: (name, folder) => `${folder}${name}${version}` }));
  });
  return corePromise;
}

// Progress at most this often, so that messages do not crowd the page.
const ProgressInterval = 100;  // ms

// The output is copied into a buffer of this size and each full buffer
// becomes a Blob of its own, so the worker holds the file once, not twice.
const FoldSize = 1 << 20;

const EmptySummary = {
  lines: 0, rectangles: 0, lineRecords: 0, arcs: 0, texts: 0, pads: 0, packages: 0, components: 0,
  offMap: 0, passedOver: 0, passedOverLines: [],
};

// The listing's lines are found again by the page from the byte offset of
// every LineStep-th line's start, noted while the core reads the listing.
const LineStep = 256;

// A source that notes those offsets in the blocks the core reads, in order.
function lineNotingSource(source) {
  const starts = [0];
  let lines = 0;
  let scanned = 0;
  return {
    size: source.size,
    starts,
    read(offset, length) {
      const bytes = source.read(offset, length);
      if (offset === scanned) {
        for (let i = bytes.indexOf(10); i >= 0; i = bytes.indexOf(10, i + 1)) {
          if (++lines % LineStep === 0) starts.push(offset + i + 1);
        }
        scanned = offset + bytes.length;
      }
      return bytes;
    },
  };
}

function blobSource(blob) {
  const reader = new FileReaderSync();
  return {
    size: blob.size,
    read(offset, length) {
      return new Uint8Array(reader.readAsArrayBuffer(blob.slice(offset, offset + length)));
    },
  };
}

// CRC-32 (the polynomial of zip files), so that the page can bundle files
// without reading them again.
const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(crc, bytes) {
  let c = ~crc;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return ~c >>> 0;
}

// The output's pieces gathered into Blobs of FoldSize bytes as they come.
class OutputFolder {
  #buffer = new Uint8Array(FoldSize);
  #used = 0;
  #parts = [];
  crc = 0;
  size = 0;

  add(piece) {
    let offset = 0;
    while (offset < piece.length) {
      const count = Math.min(piece.length - offset, FoldSize - this.#used);
      this.#buffer.set(piece.subarray(offset, offset + count), this.#used);
      this.#used += count;
      offset += count;
      if (this.#used === FoldSize) this.#fold();
    }
    this.size += piece.length;
  }

  blob() {
    this.#fold();
    return new Blob(this.#parts, { type: 'application/octet-stream' });
  }

  #fold() {
    if (this.#used === 0) return;
    const full = this.#buffer.subarray(0, this.#used);
    this.crc = crc32(this.crc, full);
    this.#parts.push(new Blob([full]));
    this.#used = 0;
  }
}

self.onmessage = async (event) => {
  const message = event.data;
  if (message.type === 'prepare') {
    startedCore();
  } else if (message.type === 'convert') {
    await answerConvert(message);
  } else if (message.type === 'draw') {
    await answerDraw(message);
  } else if (message.type === 'paint') {
    await answerPaint(message);
  } else if (message.type === 'model') {
    await answerModel(message);
  } else if (message.type === 'export') {
    await answerExport(message);
  } else if (message.type === 'view-list') {
    view = { list: message.list, index: self.padloomIndex.build(message.list.layers) };
  } else if (message.type === 'view') {
    view.latest = message.id;
    await answerView(message);
  } else if (message.type === 'view-hit') {
    answerHit(message);
  }
};

async function startedCore() {
  try {
    return await startCore();
  } catch (error) {
    return null;
  }
}

async function answerConvert({ file, decimalMark }) {
  const core = await startedCore();
  if (!core) {
    // The page replaces a worker that says so; the next listing gets a new one.
    self.postMessage({
      type: 'done', ok: false, coreFailed: true, status: 1,
      message: `${file.name}: the converter could not be started; the next listing tries again.`,
      line: 0, lineText: '', summary: EmptySummary,
    });
    return;
  }
  try {
    convert(core, file, decimalMark);
  } catch (error) {
    // Not a failure of the conversion (those are told as padloom-convert
    // tells them) but of the page's machinery: still an answer, never silence.
    self.postMessage({
      type: 'done', ok: false, status: 1, message: `${file.name}: ${error.message || error}`,
      line: 0, lineText: '', summary: EmptySummary,
    });
  }
}

function convert(core, file, decimalMark) {
  const output = new OutputFolder();
  let lastProgress = 0;
  const progress = (read) => {
    const now = Date.now();
    if (now - lastProgress >= ProgressInterval) {
      lastProgress = now;
      self.postMessage({ type: 'progress', read, size: file.size });
    }
  };
  const source = lineNotingSource(blobSource(file));
  const outcome = core.padloomConvert({
    source,
    name: file.name,
    decimalMark,
    onOutput: (piece) => output.add(piece),
    onProgress: progress,
    recordLines: true,
  });
  if (outcome.status !== 0) {
    self.postMessage({
      type: 'done',
      ok: false,
      status: outcome.status,
      message: outcome.message,
      line: outcome.line,
      lineText: outcome.lineText,
      summary: outcome.summary,
      report: outcome.report,
    });
    return;
  }
  self.postMessage({ type: 'progress', read: file.size, size: file.size });
  const blob = output.blob();
  const lineStarts = Float64Array.from(source.starts);
  self.postMessage({
    type: 'done',
    ok: true,
    name: outcome.name,
    output: blob,
    crc: output.crc,
    summary: outcome.summary,
    recordLines: outcome.recordLines,
    lineStarts,
    lineStep: LineStep,
    report: outcome.report,
  }, [outcome.recordLines.buffer, lineStarts.buffer]);
}

// A drawing, or with `shared` a large board's drawing list ("list", see
// drawing.js) for the page to have its layers painted.
async function answerDraw({ id, output, rasterSide, shared }) {
  const core = await startedCore();
  let drawing;
  try {
    drawing = core ? await self.padloomDrawing.draw(core, blobSource(output), rasterSide, shared)
      : { kind: 'none', coreFailed: true, reason: 'The drawing could not be made: its worker could not start.' };
  } catch (error) {
    drawing = { kind: 'none', reason: `The drawing could not be made: ${error.message || error}.` };
  }
  const lists = drawing.kind === 'list' ? drawing.layers : drawing.list?.layers ?? [];
  const moved = lists.map((layer) => layer.numbers.buffer);
  self.postMessage({ type: 'drawing', id, ...drawing }, moved);
}

// Some layers of a drawing list, painted: [{ layer, colour, image, numbers }],
// the numbers moved back.
async function answerPaint({ id, frame, layers, scale }) {
  let answer;
  try {
    answer = { ok: true, layers: await self.padloomDrawing.paintLayers(frame, layers, scale, true) };
  } catch (error) {
    answer = { ok: false, reason: `The drawing could not be made: ${error.message || error}.` };
  }
  self.postMessage({ type: 'painted', id, ...answer }, answer.ok ? answer.layers.map((layer) => layer.numbers.buffer) : []);
}

// What the viewer needs to tell and find elements: the drawing list with
// each element's record, component and pad name ("model", see export.js).
async function answerModel({ id, output }) {
  const core = await startedCore();
  let answer;
  try {
    answer = core ? self.padloomExport.model(core, blobSource(output)) : { ok: false, text: 'its worker could not start' };
  } catch (error) {
    answer = { ok: false, text: String(error.message || error) };
  }
  const moved = answer.ok ? answer.layers.flatMap((layer) => [layer.numbers.buffer, layer.records.buffer, layer.components.buffer, layer.nameEnds.buffer]) : [];
  self.postMessage({ type: 'model', id, ...answer }, moved);
}

// The view as a file: { ok, blob } or { ok: false, text } (see export.js).
async function answerExport({ id, output, format, layers, box, pixels }) {
  const core = await startedCore();
  let answer;
  try {
    if (!core) throw new Error('its worker could not start');
    const source = blobSource(output);
    const blob = format === 'svg' ? self.padloomExport.svg(core, source, layers, box)
      : await self.padloomExport.png(core, source, layers, box, pixels);
    answer = { ok: true, blob };
  } catch (error) {
    answer = { ok: false, text: String(error.message || error) };
  }
  self.postMessage({ type: 'exported', id, ...answer });
}

// The layers a view worker paints views of, with their index: one board's.
let view = null;

// The part of the board a view shows, painted: a "view-painted" message with
// an ImageBitmap per layer shown, or with none if they could not be made or a
// newer view was asked for meanwhile.
async function answerView({ id, request }) {
  let layers = null;
  try {
    layers = await self.padloomDrawing.paintView(view.list, view.index, request, () => view.latest === id);
  } catch (error) {
    layers = null;
  }
  self.postMessage({ type: 'view-painted', id, layers }, layers ? layers.map((layer) => layer.bitmap) : []);
}

// The topmost of this worker's shown elements within `tolerance` of a board
// point: a "view-hit" message with the element (index.js's element(), its
// layer's name and its index among that layer's elements), or null.
function answerHit({ id, x, y, tolerance, layers }) {
  const hit = view.index.hitTest(x, y, tolerance, layers);
  self.postMessage({ type: 'view-hit', id, element: hit && view.index.element(hit.id) });
}
