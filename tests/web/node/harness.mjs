// Drives the browser edition's core under Node as the worker does in a page:
// the listing is read in blocks from its file, the output collected in pieces.
// As a program: node --no-experimental-fetch harness.mjs LISTING OUT [MARK]
// converts LISTING into OUT and prints the outcome with its time and the
// WebAssembly memory's peak size as JSON.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../../..');

// The site's padloom-core.js (PADLOOM_WEB_SITE, else build-web/site).
// A native padloom-convert message less the line that names --decimal-mark:
// that advice is the command line's own, as only it has the option.
export function withoutMarkHint(stderr) {
  return stderr.replace(/^padloom-convert: [^\n]*: reals are read with '[.,]' here; --decimal-mark=[.,] reads them with '[.,]'\n/m, '');
}

export async function loadCore() {
  const site = process.env.PADLOOM_WEB_SITE || path.join(sourceDir, 'build-web/site');
  const require = createRequire(import.meta.url);
  const createPadloomCore = require(path.join(site, 'padloom-core.js'));
  return createPadloomCore();
}

// A file read in the blocks the core asks for; nothing more is held.
export function fileSource(file) {
  const descriptor = fs.openSync(file, 'r');
  return {
    size: fs.fstatSync(descriptor).size,
    read(offset, length) {
      const bytes = Buffer.alloc(length);
      const got = fs.readSync(descriptor, bytes, 0, length, offset);
      return bytes.subarray(0, got);
    },
    close() {
      fs.closeSync(descriptor);
    },
  };
}

export function bytesSource(bytes) {
  return { size: bytes.length, read: (offset, length) => bytes.subarray(offset, offset + length) };
}

// Converts the listing file, shown under `name`; the output's pieces go to
// onOutput (collected into `output` when none is given).
export function convertFile(core, file, name, decimalMark, onOutput) {
  const source = fileSource(file);
  const pieces = [];
  const started = performance.now();
  try {
    const outcome = core.padloomConvert({
      source,
      name,
      decimalMark,
      onOutput: onOutput || ((piece) => pieces.push(piece)),
    });
    return { outcome, output: Buffer.concat(pieces), milliseconds: performance.now() - started };
  } finally {
    source.close();
  }
}

export function renderBytes(core, pcb) {
  const pieces = [];
  const result = core.padloomRender({ source: bytesSource(pcb), onOutput: (piece) => pieces.push(piece) });
  return { result, svg: Buffer.concat(pieces) };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [listing, out, mark = '.'] = process.argv.slice(2);
  const core = await loadCore();
  const descriptor = fs.openSync(out, 'w');
  const { outcome, milliseconds } = convertFile(core, listing, path.basename(listing), mark,
    (piece) => fs.writeSync(descriptor, piece));
  fs.closeSync(descriptor);
  console.log(JSON.stringify({
    status: outcome.status,
    message: outcome.message,
    milliseconds: Math.round(milliseconds),
    heapBytes: core.padloomHeapSize(),
  }));
  process.exitCode = outcome.status;
}
