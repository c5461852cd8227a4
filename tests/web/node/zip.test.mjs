// The page's "Download all" zip (app/web/site/zip.js): one file name each
// that Windows can create, never a path or a control character, no two that
// are one name on a system that ignores the case of letters; deflated
// entries that unzip and Python's zipfile read back whole.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const run = promisify(execFile);
const site = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../app/web/site');
const { entryName, zipBlob } = await import(pathToFileURL(path.join(site, 'zip.js')));

// The entries, read from the zip's central directory, with their data.
function readZip(bytes) {
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  let at = bytes.readUInt32LE(end + 16);
  const entries = [];
  for (let i = 0; i < bytes.readUInt16LE(end + 10); i++) {
    const nameLength = bytes.readUInt16LE(at + 28);
    const local = bytes.readUInt32LE(at + 42);
    const start = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    entries.push({
      name: bytes.toString('utf8', at + 46, at + 46 + nameLength),
      method: bytes.readUInt16LE(at + 10),
      crc: bytes.readUInt32LE(at + 16),
      data: bytes.subarray(start, start + bytes.readUInt32LE(at + 20)),
      size: bytes.readUInt32LE(at + 24),
    });
    at += 46 + nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
  }
  return entries;
}

async function zippedNames(names) {
  const entries = names.map((name) => ({ name, blob: new Blob([name]), crc: 0 }));
  const zip = Buffer.from(await (await zipBlob(entries)).arrayBuffer());
  return readZip(zip).map((entry) => entry.name);
}

test('names that one system takes as one are kept apart, as "board (2).pcb"', async () => {
  const cases = [
    [['board.pcb', 'board.pcb', 'board.pcb'], ['board.pcb', 'board (2).pcb', 'board (3).pcb']],
    [['Board.pcb', 'board.pcb', 'BOARD.PCB'], ['Board.pcb', 'board (2).pcb', 'BOARD (3).PCB']],
    // A made name can meet a chosen one: it is kept apart too.
    [['board.pcb', 'board.pcb', 'Board (2).pcb'], ['board.pcb', 'board (2).pcb', 'Board (2) (2).pcb']],
    // Letters beyond ASCII, letter by letter: Ä and ä are one; ß is not "ss".
    [['Ärger.pcb', 'ärger.pcb'], ['Ärger.pcb', 'ärger (2).pcb']],
    [['straße.pcb', 'STRASSE.pcb'], ['straße.pcb', 'STRASSE.pcb']],
    // The two ways of writing ä are one name on macOS.
    [['\u00e4.pcb', 'a\u0308.pcb'], ['\u00e4.pcb', 'a\u0308 (2).pcb']],
    // No extension: the number goes at the end.
    [['.pcb', '.PCB', 'notes', 'Notes'], ['.pcb', '.PCB (2)', 'notes', 'Notes (2)']],
    // Names made safe first, then kept apart: "a:b" and "a?b" both become "a_b".
    [['a:b.pcb', 'A?b.pcb', 'a_b.pcb'], ['a_b.pcb', 'A_b (2).pcb', 'a_b (3).pcb']],
    [['CON.pcb', 'con_.pcb'], ['CON_.pcb', 'con_ (2).pcb']],
    // At most 255 bytes of UTF-8 (so 255 UTF-16 units too), cut before the
    // extension and the number, a code point at a time, and apart once cut.
    [['x'.repeat(300) + '.pcb'], ['x'.repeat(251) + '.pcb']],
    [['B' + 'o'.repeat(250) + '.pcb', 'b' + 'o'.repeat(250) + '.pcb'], ['B' + 'o'.repeat(250) + '.pcb', 'b' + 'o'.repeat(246) + ' (2).pcb']],
    [['x'.repeat(300) + 'a.pcb', 'x'.repeat(300) + 'b.pcb'], ['x'.repeat(251) + '.pcb', 'x'.repeat(247) + ' (2).pcb']],
    [['\u00e4'.repeat(200) + '.pcb', '\u{1f600}'.repeat(100) + '.pcb'], ['\u00e4'.repeat(125) + '.pcb', '\u{1f600}'.repeat(62) + '.pcb']],
    // An extension too long to keep is cut with the rest.
    [['a.' + 'x'.repeat(300)], ['a.' + 'x'.repeat(253)]],
    // A cut that ends in a blank, or leaves a device name, is made safe again.
    [['x'.repeat(254) + ' y' + 'z'.repeat(10)], ['x'.repeat(254) + '_']],
    [['con' + ' '.repeat(20) + '.' + 'e'.repeat(245)], ['con' + ' '.repeat(5) + '_.' + 'e'.repeat(245)]],
    // Lone surrogates are written as U+FFFD, so these are one name.
    [['\ud800.pcb', '\udc00.pcb', '\ud83d\ude00.pcb'], ['\ufffd.pcb', '\ufffd (2).pcb', '\u{1f600}.pcb']],
    [['\ud800\ud83d\ude00\udc00.pcb'], ['\ufffd\u{1f600}\ufffd.pcb']],
  ];
  for (const [names, expected] of cases) {
    assert.deepEqual(await zippedNames(names), expected, names.join(', '));
  }
});

test('a name Windows cannot create becomes one it can', () => {
  const cases = [
    // Each character Windows refuses, and the control characters, become "_".
    ['a\\b.pcb', 'a_b.pcb'],
    ['a/b.pcb', 'a_b.pcb'],
    ['rev:2.pcb', 'rev_2.pcb'],
    ['star*.pcb', 'star_.pcb'],
    ['a?.pcb', 'a_.pcb'],
    ['q"e.pcb', 'q_e.pcb'],
    ['b<c>.pcb', 'b_c_.pcb'],
    ['pipe|d.pcb', 'pipe_d.pcb'],
    ['tab\there.pcb', 'tab_here.pcb'],
    ['bell\u0007.pcb', 'bell_.pcb'],
    ['del\u007f\u0085.pcb', 'del__.pcb'],
    // Dots and blanks at the end, which Windows would drop; within, they stay.
    ['dots..', 'dots__'],
    ['dots. .', 'dots___'],
    ['blank ', 'blank_'],
    ['dots..pcb', 'dots..pcb'],
    ['a b.c d.pcb', 'a b.c d.pcb'],
    ['...', '___'],
    ['', '_'],
    // Device names, in any case, with any extension or none, blanks before it.
    ['CON.pcb', 'CON_.pcb'],
    ['nul.pcb', 'nul_.pcb'],
    ['Aux', 'Aux_'],
    ['prn.tar.gz', 'prn_.tar.gz'],
    ['COM1.pcb', 'COM1_.pcb'],
    ['com9.pcb', 'com9_.pcb'],
    ['LPT1.pcb', 'LPT1_.pcb'],
    ['lpt9', 'lpt9_'],
    ['COM\u00b9.pcb', 'COM\u00b9_.pcb'],
    ['CON .pcb', 'CON _.pcb'],
    ['nul:.pcb', 'nul_.pcb'],
    // Not device names: longer stems, other numbers, the name past a dot.
    ['CONSOLE.pcb', 'CONSOLE.pcb'],
    ['COM10.pcb', 'COM10.pcb'],
    ['LPT.pcb', 'LPT.pcb'],
    ['board.con', 'board.con'],
    ['xnul.pcb', 'xnul.pcb'],
  ];
  for (const [name, expected] of cases) assert.equal(entryName(name), expected, JSON.stringify(name));
});

test('text is deflated, a file deflate cannot shrink is stored, and unzip and Python read both back whole', async () => {
  const text = Buffer.from('FT\r\n0 0 10 20 10 30 6 17 1 0 0\r\n'.repeat(4000));
  // Bytes from a fixed sequence that no deflate makes smaller.
  const noise = Buffer.alloc(3000);
  for (let i = 0, x = 12345; i < noise.length; i++) noise[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
  const files = [
    ['board.pcb', text],
    ['noise.bin', noise],
    ['empty.pcb', Buffer.alloc(0)],
  ];
  const entries = files.map(([name, bytes]) => ({ name, blob: new Blob([bytes]), crc: crc32(bytes) }));
  const zip = Buffer.from(await (await zipBlob(entries)).arrayBuffer());
  const read = readZip(zip);
  assert.deepEqual(read.map((entry) => [entry.name, entry.method]), [['board.pcb', 8], ['noise.bin', 0], ['empty.pcb', 0]]);
  assert.ok(read[0].data.length * 20 < text.length, `${read[0].data.length} deflated bytes for ${text.length}`);
  files.forEach(([, bytes], i) => {
    const data = read[i].method === 8 ? zlib.inflateRawSync(read[i].data) : read[i].data;
    assert.ok(data.equals(bytes), read[i].name);
    assert.equal(read[i].size, bytes.length);
  });

  const scratch = await mkdtemp(path.join(tmpdir(), 'padloom-zip-'));
  try {
    const file = path.join(scratch, 'all.zip');
    await writeFile(file, zip);
    const { stdout } = await run('unzip', ['-t', file]);
    assert.match(stdout, /No errors detected/);
    // Python checks every CRC-32 and size as it reads.
    const python = `import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for info in z.infolist(): sys.stdout.buffer.write(z.read(info))`;
    const { stdout: contents } = await run('python3', ['-c', python, file], { encoding: 'buffer', maxBuffer: 1 << 24 });
    assert.ok(contents.equals(Buffer.concat(files.map(([, bytes]) => bytes))));
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
});

// CRC-32 of zip files.
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return ~crc >>> 0;
}
