// The conversion and the drawing off the page's thread. The page runs two of
// these: one converts listings (one per message, read from the File in blocks,
// the PCB ASCII file folded into Blobs as it comes) and one draws finished
// files, so that a file is offered before its picture is made. While a large
// board is drawn, more of these paint some of its layers side by side; they
// never load the core. The page ends a conversion by ending its worker.
'use strict';

// Every file this worker asks for names the page's version, which the page
// gave as the worker's name (its address need not keep its query once the
// service worker has answered it): the service worker answers with that
// version's files, whichever version it is itself.
const version = self.name ? `?build=${encodeURIComponent(self.name)}` : '';
importScripts(`drawing.js${version}`);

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
  const outcome = core.padloomConvert({
    source: blobSource(file),
    name: file.name,
    decimalMark,
    onOutput: (piece) => output.add(piece),
    onProgress: progress,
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
  self.postMessage({
    type: 'done',
    ok: true,
    name: outcome.name,
    output: blob,
    crc: output.crc,
    summary: outcome.summary,
    report: outcome.report,
  });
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
  const moved = drawing.kind === 'list' ? drawing.layers.map((layer) => layer.numbers.buffer) : [];
  self.postMessage({ type: 'drawing', id, ...drawing }, moved);
}

// Some layers of a drawing list, painted: [{ layer, colour, image }].
async function answerPaint({ id, frame, layers, scale }) {
  let answer;
  try {
    answer = { ok: true, layers: await self.padloomDrawing.paintLayers(frame, layers, scale) };
  } catch (error) {
    answer = { ok: false, reason: `The drawing could not be made: ${error.message || error}.` };
  }
  self.postMessage({ type: 'painted', id, ...answer });
}
