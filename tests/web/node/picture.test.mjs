// The browser edition's preview under Node against the native padloom-render:
// generated boards whose arcs and texts lie at every kind of angle (negative,
// beyond a turn, far beyond, with up to six decimals, at the quarters), drawn
// by both from the native conversion, must give the same SVG bytes. Arc end
// points are where C libraries' sin and cos used to tell the builds apart.
// PADLOOM_NATIVE_BUILD names the native build (default build/).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { loadCore, renderBytes, sourceDir } from './harness.mjs';

const nativeBin = path.join(process.env.PADLOOM_NATIVE_BUILD || path.join(sourceDir, 'build'), 'bin');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'padloom-web-picture-'));
let core;

before(async () => {
  core = await loadCore();
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

function run(program, args, options = {}) {
  const result = spawnSync(path.join(nativeBin, program), args, options);
  assert.equal(result.status, 0, `${program}: ${result.stderr}`);
  return result;
}

// The listing generate_listing makes with the arguments, converted natively.
function generatedBoard(name, args) {
  const listing = path.join(work, `${name}.txt`);
  const pcb = path.join(work, `${name}.pcb`);
  const descriptor = fs.openSync(listing, 'w');
  try {
    run('generate_listing', args, { stdio: ['ignore', descriptor, 'ignore'] });
  } finally {
    fs.closeSync(descriptor);
  }
  run('padloom-convert', ['-q', listing, pcb]);
  return pcb;
}

// The first line where the two pictures part, to show in a failure.
function firstDifference(expected, actual) {
  const a = expected.toString('latin1').split('\n');
  const b = actual.toString('latin1').split('\n');
  const line = a.findIndex((text, i) => text !== b[i]);
  return `line ${line + 1}:\n  native: ${a[line]}\n  core:   ${b[line]}`;
}

describe('generated boards with arcs at every kind of angle', () => {
  const boards = {
    'angles-1': ['--many-angles', '2M', '1'],
    'angles-2': ['--many-angles', '2M', '2'],
    'generated': ['2M'],
  };
  for (const [name, args] of Object.entries(boards)) {
    test(`generate_listing ${args.join(' ')}: the same picture as padloom-render`, () => {
      const pcb = generatedBoard(name, args);
      const picture = path.join(work, `${name}.svg`);
      run('padloom-render', [pcb, picture]);
      const native = fs.readFileSync(picture);
      const { result, svg } = renderBytes(core, fs.readFileSync(pcb));
      assert.deepEqual(result, { ok: true });
      assert.ok(native.includes('<path d="M '), 'the board has arcs');
      assert.ok(svg.equals(native), firstDifference(native, svg));
    });
  }
});
