// The conversion off the page's thread: one listing per message, read from
// the File in blocks, its PCB ASCII file collected into a Blob and drawn as
// padloom-render draws it. The page ends a conversion by ending this worker.
'use strict';

importScripts('padloom-core.js');

const corePromise = createPadloomCore();

// Progress at most this often, so that messages do not crowd the page.
const ProgressInterval = 100;  // ms

// Above this size a board is not drawn (svg is ""): a picture of millions of
// elements helps nobody and would take the page's memory.
const PreviewLimit = 8 * 1024 * 1024;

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

function preview(core, output) {
  if (output.size > PreviewLimit) {
    return '';
  }
  const pieces = [];
  const drawn = core.padloomRender({ source: blobSource(output), onOutput: (piece) => pieces.push(piece) });
  if (!drawn.ok) {
    return '';
  }
  // The picture is ASCII: every text in it is escaped.
  const decoder = new TextDecoder();
  return pieces.map((piece) => decoder.decode(piece)).join('');
}

self.onmessage = async (event) => {
  const { type, file, decimalMark } = event.data;
  if (type !== 'convert') {
    return;
  }
  try {
    await convert(file, decimalMark);
  } catch (error) {
    // Not a failure of the conversion (those are told as padloom-convert
    // tells them) but of the page's machinery: still an answer, never silence.
    self.postMessage({
      type: 'done', ok: false, status: 1, message: `${file.name}: ${error.message || error}`,
      line: 0, lineText: '', summary: EmptySummary,
    });
  }
};

async function convert(file, decimalMark) {
  const core = await corePromise;
  const pieces = [];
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
    onOutput: (piece) => pieces.push(piece),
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
    });
    return;
  }
  self.postMessage({ type: 'progress', read: file.size, size: file.size });
  const output = new Blob(pieces, { type: 'application/octet-stream' });
  pieces.length = 0;
  self.postMessage({
    type: 'done',
    ok: true,
    name: outcome.name,
    output,
    svg: preview(core, output),
    summary: outcome.summary,
  });
}
