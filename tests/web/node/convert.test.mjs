// The browser edition's core under Node against the native padloom-convert
// and padloom-render: every golden listing, the sample board, a generated
// 20 MB listing and faulty listings, with "." and ",": the same bytes, the
// same message at the same line, the same summary and the same picture.
// PADLOOM_NATIVE_BUILD names the native build (default build/), whose
// padloom-convert, padloom-render and generate_listing are used.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { convertFile, loadCore, renderBytes, sourceDir, withoutMarkHint } from './harness.mjs';

const nativeBin = path.join(process.env.PADLOOM_NATIVE_BUILD || path.join(sourceDir, 'build'), 'bin');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'padloom-web-'));
let core;

before(async () => {
  core = await loadCore();
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

// padloom-convert -s on the listing, run in its folder so that it names the
// listing as the page does: by its file name.
function nativeConvert(listing, decimalMark) {
  const output = path.join(work, `native-${process.pid}.pcb`);
  fs.rmSync(output, { force: true });
  const run = spawnSync(path.join(nativeBin, 'padloom-convert'),
    ['-s', `--decimal-mark=${decimalMark}`, path.basename(listing), output],
    { cwd: path.dirname(listing), env: { ...process.env, LC_ALL: 'C' } });
  return {
    status: run.status,
    stdout: run.stdout,
    stderr: run.stderr,
    output: fs.existsSync(output) ? fs.readFileSync(output) : Buffer.alloc(0),
  };
}

function nativeRender(pcb) {
  const source = path.join(work, 'render.pcb');
  const picture = path.join(work, 'render.svg');
  fs.writeFileSync(source, pcb);
  const run = spawnSync(path.join(nativeBin, 'padloom-render'), [source, picture]);
  assert.equal(run.status, 0, run.stderr.toString());
  return fs.readFileSync(picture);
}

const count = (n, singular, plural) => `${n} ${n === 1 ? singular : plural}`;

// The summary line padloom-convert -s writes, from the page's figures.
function summaryLine(name, s) {
  let line = `${name}: ${count(s.lines, 'line', 'lines')} read; ${count(s.rectangles, 'rectangle', 'rectangles')}, `
    + `${count(s.lineRecords, 'track', 'tracks')}, ${count(s.arcs, 'arc', 'arcs')}, `
    + `${count(s.texts, 'text', 'texts')}, ${count(s.pads, 'pad', 'pads')}, `
    + `${count(s.packages, 'package', 'packages')} in ${count(s.components, 'component', 'components')}`;
  if (s.offMap !== 0) line += `; ${count(s.offMap, 'primitive', 'primitives')} on unmapped layers`;
  line += `; ${count(s.passedOver, 'line', 'lines')} passed over`;
  s.passedOverLines.forEach((kept, i) => { line += (i === 0 ? ': ' : ', ') + kept.line; });
  if (s.passedOver > s.passedOverLines.length) line += ` and ${s.passedOver - s.passedOverLines.length} more`;
  return line;
}

// The listing's lines as the line reader reads them: LF or CR LF ends a
// line, a lone CR is dropped, Ctrl-Z ends the text. Bytes as Latin-1.
function listingLines(file) {
  let text = fs.readFileSync(file).toString('latin1');
  const end = text.indexOf('\x1a');
  if (end >= 0) text = text.slice(0, end);
  return text.split('\n').map((line) => line.replaceAll('\r', ''));
}

// Converts both ways and compares everything the page shows.
function compare(listing, decimalMark) {
  const name = path.basename(listing);
  const native = nativeConvert(listing, decimalMark);
  const { outcome, output } = convertFile(core, listing, name, decimalMark);
  assert.equal(outcome.status, native.status, native.stderr.toString());
  const lines = listingLines(listing);
  if (native.status === 0) {
    assert.ok(output.equals(native.output), 'the same PCB ASCII bytes');
    assert.equal(`${outcome.message}\n`, native.stdout.toString('latin1'));
    assert.equal(`${summaryLine(name, outcome.summary)}\n`, native.stderr.toString('latin1'));
    for (const kept of outcome.summary.passedOverLines) {
      assert.equal(kept.text, lines[kept.line - 1].slice(0, 200), `passed-over line ${kept.line}`);
    }
    const { result, svg } = renderBytes(core, output);
    assert.deepEqual(result, { ok: true });
    assert.ok(svg.equals(nativeRender(native.output)), 'the same picture as padloom-render');
  } else {
    // The message with the file's name, as its bytes: the text is Latin-1.
    // The line naming --decimal-mark after it is the command line's own advice.
    const message = Buffer.concat([Buffer.from(`padloom-convert: ${outcome.place}: `),
      Buffer.from(`${outcome.text}\n`, 'latin1')]);
    const nativeMessage = Buffer.from(withoutMarkHint(native.stderr.toString('latin1')), 'latin1');
    assert.ok(message.equals(nativeMessage), `${message.toString('latin1')} / ${native.stderr.toString('latin1')}`);
    assert.equal(outcome.message, `${outcome.place}: ${outcome.text}`);
    const place = native.stderr.toString('latin1').match(/^padloom-convert: [^:]*(?::(\d+))?: /);
    assert.equal(outcome.line, place[1] ? Number(place[1]) : 0);
    assert.equal(outcome.lineText, outcome.line === 0 ? '' : (lines[outcome.line - 1] ?? '').slice(0, 200));
  }
  return { native, outcome };
}

const marks = ['.', ','];

describe('golden listings and the sample board', () => {
  const listings = fs.readdirSync(path.join(sourceDir, 'tests/data'))
    .map((folder) => path.join(sourceDir, 'tests/data', folder, 'listing.txt'))
    .concat(path.join(sourceDir, 'examples/sample-board.txt'));
  for (const listing of listings) {
    for (const mark of marks) {
      test(`${path.relative(sourceDir, listing)} with "${mark}"`, () => {
        compare(listing, mark);
      });
    }
  }
  test('the golden listings convert into their expected files', () => {
    for (const folder of fs.readdirSync(path.join(sourceDir, 'tests/data'))) {
      const listing = path.join(sourceDir, 'tests/data', folder, 'listing.txt');
      const expected = fs.readFileSync(path.join(sourceDir, 'tests/data', folder, 'expected.pcb'));
      assert.ok(convertFile(core, listing, 'listing.txt', '.').output.equals(expected), folder);
    }
  });
});

// Faulty listings made from the sample board: one fault each.
describe('faulty listings', () => {
  const sample = fs.readFileSync(path.join(sourceDir, 'examples/sample-board.txt')).toString('latin1');
  const sampleLines = sample.split('\r\n');
  const withLine = (index, change) => sampleLines.map((line, i) => (i === index ? change(line) : line)).join('\r\n');
  const cases = {
    'bad-integer.txt': withLine(5, (line) => line.replace('12700', 'ZZ')),
    'latin1-in-fault.txt': withLine(5, (line) => line.replace('12700', 'Z\xe4\xff')),
    'bad-real.txt': withLine(10, (line) => line.replace('22.5', '2x')),
    'overflow.txt': withLine(10, (line) => line.replace('22.5', '1E4000')),
    'huge-integer.txt': withLine(3, (line) => line.replace('5080', '99999999999')),
    'no-begin.txt': withLine(1, () => 'BEGN'),
    'empty.txt': '',
    'one-line.txt': 'only a title\r\n',
    'passed-over.txt': withLine(4, (line) => `${line}\r\nnothing here\r\n\t\r\nK\xe4se & <tags> \x01`),
    'cut-short.txt': sample.slice(0, sample.indexOf('Torus') + 20),
  };
  for (const [name, text] of Object.entries(cases)) {
    fs.writeFileSync(path.join(work, name), Buffer.from(text, 'latin1'));
    for (const mark of marks) {
      test(`${name} with "${mark}"`, () => {
        compare(path.join(work, name), mark);
      });
    }
  }
  test('a listing whose second line lacks BEGIN is told as padloom-convert tells it', () => {
    const { outcome } = compare(path.join(work, 'no-begin.txt'), '.');
    assert.equal(outcome.status, 2);
    assert.equal(outcome.message, 'no-begin.txt:2: Unkown format of file');
    assert.equal(outcome.lineText, 'BEGN');
  });
  test('a failing value is told with its line and that line\'s text', () => {
    const { outcome } = compare(path.join(work, 'bad-integer.txt'), '.');
    assert.equal(outcome.message, "bad-integer.txt:6: 'ZZ' is not a valid integer value.");
    assert.match(outcome.lineText, /^Linie\t2\t4\t0\tOUT\tZZ\t/);
  });
  test('passed-over lines keep their text', () => {
    const { outcome } = compare(path.join(work, 'passed-over.txt'), '.');
    assert.deepEqual(outcome.summary.passedOverLines.map((kept) => kept.text),
      ['nothing here', 'K\xe4se & <tags> \x01']);
  });
});

describe('a generated 20 MB listing', () => {
  const listing = path.join(work, 'generated.txt');
  before(() => {
    const descriptor = fs.openSync(listing, 'w');
    const run = spawnSync(path.join(nativeBin, 'generate_listing'), ['20M'],
      { stdio: ['ignore', descriptor, 'ignore'] });
    fs.closeSync(descriptor);
    assert.equal(run.status, 0);
  });
  for (const mark of marks) {
    test(`with "${mark}": the same bytes, in a small memory`, () => {
      const native = nativeConvert(listing, mark);
      if (native.status !== 0) {
        // Its reals have a point: with "," it fails, at the same place.
        compare(listing, mark);
        return;
      }
      let size = 0;
      let same = true;
      const { outcome } = convertFile(core, listing, 'generated.txt', mark, (piece) => {
        same = same && native.output.subarray(size, size + piece.length).equals(piece);
        size += piece.length;
      });
      assert.equal(outcome.status, native.status, native.stderr.toString());
      assert.equal(`${summaryLine('generated.txt', outcome.summary)}\n`, native.stderr.toString('latin1'));
      assert.ok(same && size === native.output.length, 'the same PCB ASCII bytes');
      // The listing and the output stay in JavaScript.
      assert.ok(core.padloomHeapSize() < 32 * 1024 * 1024, `${core.padloomHeapSize()} bytes`);
    });
  }
});
