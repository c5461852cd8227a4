// The names of the page's "Download all" zip (app/web/site/zip.js): one file
// name each, never a path or a control character, and no two that are one
// name on a system that ignores the case of letters.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const site = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../app/web/site');
const { zipBlob } = await import(pathToFileURL(path.join(site, 'zip.js')));

// The entries' names, read from the zip's central directory.
async function namesIn(zip) {
  const bytes = Buffer.from(await zip.arrayBuffer());
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  let at = bytes.readUInt32LE(end + 16);
  const names = [];
  for (let i = 0; i < bytes.readUInt16LE(end + 10); i++) {
    const length = bytes.readUInt16LE(at + 28);
    names.push(bytes.toString('utf8', at + 46, at + 46 + length));
    at += 46 + length + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
  }
  return names;
}

async function zippedNames(names) {
  const entries = names.map((name) => ({ name, blob: new Blob([name]), crc: 0 }));
  return namesIn(zipBlob(entries));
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
  ];
  for (const [names, expected] of cases) {
    assert.deepEqual(await zippedNames(names), expected, names.join(', '));
  }
});

test('a \\, a / or a control character in a name becomes "_", and the names stay apart', async () => {
  const names = await zippedNames(['a\\b.pcb', 'a/b.pcb', 'a_b.pcb', 'tab\there.pcb', 'bell\u0007.pcb', 'del\u007f\u0085.pcb']);
  assert.deepEqual(names, ['a_b.pcb', 'a_b (2).pcb', 'a_b (3).pcb', 'tab_here.pcb', 'bell_.pcb', 'del__.pcb']);
});
