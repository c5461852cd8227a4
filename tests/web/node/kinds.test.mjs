// Every element kind of the core's drawing list (render/drawinglist.h) has
// what the page needs of it: its count of numbers and its box in the index
// (app/web/site/index.js), and how it is painted and ordered
// (app/web/site/drawing.js). A kind added to the core alone fails here.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { sourceDir } from './harness.mjs';

const site = path.join(sourceDir, 'app/web/site');
globalThis.self ??= globalThis;
const require = createRequire(import.meta.url);
require(path.join(site, 'index.js'));
require(path.join(site, 'drawing.js'));
const { kinds, sizes, boxOf } = globalThis.padloomIndex;
const { painting } = globalThis.padloomDrawing;

const header = fs.readFileSync(path.join(sourceDir, 'render/drawinglist.h'), 'utf8');
// enum Kind { Line = 1, ... } and each kind's numbers as the header's comment lists them.
const declared = Object.fromEntries(
  [.../enum Kind \{([^}]*)\}/.exec(header)[1].matchAll(/(\w+) = (\d+)/g)].map(([, name, value]) => [name, Number(value)]),
);
const numbers = Object.fromEntries(
  [...header.matchAll(/^\/\/ {3}(\w+): +((?:\w+ )*\w+)/gm)].map(([, name, list]) => [name, list.split(' ').length]),
);

test('the core\'s kinds are read from its header', () => {
  assert.ok(Object.keys(declared).length >= 4, JSON.stringify(declared));
  assert.deepEqual(Object.keys(numbers).sort(), Object.keys(declared).sort());
});

test('each kind: its numbers, its box, its painting and its order', () => {
  assert.deepEqual({ ...kinds }, declared);
  for (const [name, kind] of Object.entries(declared)) {
    assert.equal(sizes[kind], numbers[name], `${name}: how many numbers follow it`);
    const box = boxOf(kind, new Array(numbers[name]).fill(1), 1);
    assert.ok(box.length === 4 && box.every(Number.isFinite), `${name}: a box`);
    const how = painting[kind];
    for (const part of ['drawn', 'paint', 'hole']) assert.equal(typeof how?.[part], 'function', `${name}: ${part}`);
  }
  assert.deepEqual(Object.keys(painting).map(Number).sort(), Object.values(declared).sort());
  assert.equal(sizes.filter(Boolean).length, Object.keys(declared).length);
});
