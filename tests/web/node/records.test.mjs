// What the viewer reads from the core, under Node: the conversion's table of
// each record's listing line, and the drawing list's record, component and
// pad name of each element, against the listing and the file themselves.
// PADLOOM_NATIVE_BUILD names the native build (default build/).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { bytesSource, convertFile, loadCore, sourceDir } from './harness.mjs';

const nativeBin = path.join(process.env.PADLOOM_NATIVE_BUILD || path.join(sourceDir, 'build'), 'bin');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'padloom-web-records-'));
let core;

before(async () => {
  core = await loadCore();
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

// The keywords of the listing lines that make each kind of record.
const makers = {
  FT: ['Rechteck', 'Linie'], CT: ['Rechteck', 'Linie'], FA: ['Torus'], CA: ['Torus'],
  FS: ['Text'], CS: ['Text', 'Gehaeuse'], FP: ['Punkt'], CP: ['Punkt'],
  COMP: ['Gehaeuse'], ENDCOMP: ['Gehaeuse', 'Bauteil', 'END'],
};
const recordLines = { FT: 2, CT: 2, FA: 2, CA: 2, FS: 3, CS: 3, FP: 3, CP: 3, COMP: 3, ENDCOMP: 1 };

// The records of a PCB ASCII text: [{ kind, lines }] in file order.
function recordsOf(pcb) {
  const lines = pcb.split('\r\n');
  const records = [];
  for (let i = 2; lines[i] !== 'ENDPCB'; i += recordLines[lines[i]]) {
    assert.ok(recordLines[lines[i]], `line ${i + 1}: ${lines[i]}`);
    records.push({ kind: lines[i], lines: lines.slice(i, i + recordLines[lines[i]]) });
  }
  return records;
}

test('each record of a generated board leads to the listing line that made it, and each drawn element to its record', () => {
  const listing = path.join(work, 'board.txt');
  const descriptor = fs.openSync(listing, 'w');
  try {
    const made = spawnSync(path.join(nativeBin, 'generate_listing'), ['1M', '4'], { stdio: ['ignore', descriptor, 'ignore'] });
    assert.equal(made.status, 0);
  } finally {
    fs.closeSync(descriptor);
  }
  const pieces = [];
  const source = { ...bytesSource(fs.readFileSync(listing)) };
  const outcome = core.padloomConvert({
    source, name: 'board.txt', decimalMark: '.', onOutput: (piece) => pieces.push(piece), recordLines: true,
  });
  assert.equal(outcome.status, 0, outcome.message);
  const pcb = Buffer.concat(pieces);
  // Asked for or not, the same bytes.
  assert.ok(pcb.equals(convertFile(core, listing, 'board.txt', '.').output));
  assert.equal(convertFile(core, listing, 'board.txt', '.').outcome.recordLines, undefined);

  const records = recordsOf(pcb.toString('latin1'));
  const table = outcome.recordLines;
  assert.ok(table instanceof Uint32Array);
  assert.equal(table.length, records.length);
  const lines = fs.readFileSync(listing, 'latin1').split('\n');
  records.forEach(({ kind }, i) => {
    const keyword = lines[table[i] - 1].split('\t')[0].replace(/\r$/, '');
    assert.ok(makers[kind].includes(keyword), `record ${i} (${kind}) from line ${table[i]}: ${lines[table[i] - 1]}`);
    if (i > 0) assert.ok(table[i] >= table[i - 1], `record ${i}: line ${table[i]} after ${table[i - 1]}`);
  });

  const list = core.padloomDrawingList({ source: bytesSource(pcb) });
  assert.equal(list.ok, true, list.text);
  const components = records.flatMap((record, i) => (record.kind === 'COMP' ? [{ record: i, designator: record.lines[1] }] : []));
  assert.deepEqual(list.components.map(({ record, designator }) => ({ record, designator })), components);
  let drawn = 0;
  for (const layer of list.layers) {
    assert.equal(layer.records.length, layer.elements);
    assert.equal(layer.components.length, layer.elements);
    for (let i = 0, at = 0; i < layer.elements; i++) {
      const kind = layer.numbers[at];
      const record = records[layer.records[i]];
      const letter = { 1: 'T', 2: 'A', 3: 'S', 4: 'P' }[kind];
      assert.equal(record.kind.slice(1), letter, `layer ${layer.name} element ${i}`);
      // A component's element lies in that component's block; a free one in none.
      const component = layer.components[i];
      if (record.kind[0] === 'C' && component >= 0) {
        assert.ok(list.components[component].record < layer.records[i]);
      } else {
        assert.equal(component, -1, `layer ${layer.name} element ${i}: ${record.kind}`);
      }
      if (kind === 4) {
        const name = layer.names.slice(i === 0 ? 0 : layer.nameEnds[i - 1], layer.nameEnds[i]);
        assert.equal(name, record.lines[2]);
      }
      at += kind === 1 || kind === 3 ? 6 : 7;
      drawn++;
    }
  }
  assert.ok(drawn > 1000, `${drawn} elements`);
});
