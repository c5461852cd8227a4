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

import { bytesSource, loadCore, renderBytes, sourceDir } from './harness.mjs';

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

// The drawing list a large board is painted from: the same elements, layer by
// layer in the same order, and the same frame as the native picture. Each
// element's numbers are checked where the SVG gives them as they are: a
// track's ends and width, a pad's centre and half sizes, a text's anchor.
describe('the drawing list of a generated board', () => {
  test('holds the native picture\'s elements, layer by layer, in its frame', () => {
    const pcb = generatedBoard('list', ['--many-angles', '2M', '3']);
    const picture = path.join(work, 'list.svg');
    run('padloom-render', [pcb, picture]);
    const svg = fs.readFileSync(picture, 'latin1');
    const list = core.padloomDrawingList({ source: bytesSource(fs.readFileSync(pcb)) });
    assert.equal(list.ok, true, list.text);

    const viewBox = /viewBox="([^"]+)"/.exec(svg)[1].split(' ').map(Number);
    assert.deepEqual([list.left, list.top, list.width, list.height], viewBox);
    assert.equal(`${list.widthMillimetres}mm`, /width="([^"]+)"/.exec(svg)[1]);

    const groups = [...svg.matchAll(/<g class="layer" data-layer="([^"]+)">\n([^]*?)\n<\/g>\n(?=<g class="layer"|<\/svg>)/g)];
    assert.deepEqual(list.layers.map((layer) => layer.name), groups.map((group) => group[1]));
    const kinds = { line: 1, path: 2, text: 3, ellipse: 4, rect: 4, polygon: 4, g: 4 };
    const numbers = (text) => [...text.matchAll(/ ([a-z0-9-]+)="(-?[0-9.e+]+)"/g)].map(([, name, value]) => [name, Number(value)]);
    groups.forEach(([, name, body], index) => {
      const layer = list.layers[index];
      const elements = body.split('\n').filter((line) => !/^(<g class="component"|<\/g>$)/.test(line));
      assert.equal(layer.elements, elements.length, `layer ${name}`);
      let at = 0;
      for (const line of elements) {
        const kind = layer.numbers[at];
        const tag = /^<(?:g class="pad"><)?([a-z]+)/.exec(line)[1];
        assert.equal(kind, kinds[tag === 'g' ? 'g' : tag], `layer ${name}: ${line}`);
        const values = [...layer.numbers.subarray(at + 1, at + (kind === 1 || kind === 3 ? 6 : 7))];
        const given = Object.fromEntries(numbers(line));
        if (tag === 'line') {
          assert.deepEqual(values, [given.x1, given.y1, given.x2, given.y2, given['stroke-width']], line);
        } else if (tag === 'ellipse') {
          assert.deepEqual(values.slice(0, 4), [given.cx, given.cy, given.rx, given.ry], line);
        } else if (tag === 'text') {
          assert.deepEqual(values.slice(0, 3), [given.x, given.y, given['font-size']], line);
        }
        at += kind === 1 || kind === 3 ? 6 : 7;
      }
      assert.equal(at, layer.numbers.length, `layer ${name}: every element read`);
    });
  });
});
