// A zip file of stored (uncompressed) entries, put together from Blobs whose
// CRC-32 is known already: nothing is read or copied, only the headers are
// written, so bundling many large files costs the page no time.

const encoder = new TextEncoder();
const Utf8Names = 0x0800;
const Limit = 0xffffffff;

// The name a file takes in the zip: one name, not a path, and one that every
// system can show: a \, a / or a control character (all allowed in a Linux
// file name) becomes "_".
export function entryName(name) {
  return name.replace(/[\\/\u0000-\u001f\u007f-\u009f]/g, "_");
}

// Two names are one on Windows and macOS when they differ only in the case
// of letters, letter by letter as padloom-convert -o compares them on
// Windows: "Ä" and "ä" are one name, "ß" and "ss" two. The key also folds
// the forms of accented letters that macOS takes as one.
export function nameKey(name) {
  let key = "";
  for (const character of name.normalize("NFC")) {
    const upper = character.toUpperCase();
    key += [...upper].length === 1 ? upper : character;
  }
  return key;
}

// A name whose key is not yet in `taken`, which it joins: "board.pcb", then
// "board (2).pcb", ...
export function uniqueName(name, taken) {
  const dot = name.lastIndexOf(".");
  const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
  let candidate = name;
  for (let n = 2; taken.has(nameKey(candidate)); n++) candidate = `${stem} (${n})${extension}`;
  taken.add(nameKey(candidate));
  return candidate;
}

function dosTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

// The fields a local header (at 4) and a central record (at 6) share, in
// the same order: version needed, flags, method, time, date, CRC-32, sizes,
// name length, extra length.
function writeShared(view, at, { time, day, crc, size, nameLength }) {
  view.setUint16(at, 10, true);
  view.setUint16(at + 2, Utf8Names, true);
  view.setUint16(at + 4, 0, true);
  view.setUint16(at + 6, time, true);
  view.setUint16(at + 8, day, true);
  view.setUint32(at + 10, crc, true);
  view.setUint32(at + 14, size, true);
  view.setUint32(at + 18, size, true);
  view.setUint16(at + 22, nameLength, true);
  view.setUint16(at + 24, 0, true);
}

// entries: [{ name, blob, crc }] -> a Blob of the zip. Throws when the zip
// would need the 64-bit form (an entry or the whole past 4 GiB).
export function zipBlob(entries, date = new Date()) {
  const { time, day } = dosTime(date);
  const parts = [];
  const central = [];
  const taken = new Set();
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(uniqueName(entryName(entry.name), taken));
    const size = entry.blob.size;
    if (size >= Limit || offset + 30 + name.length + size >= Limit) {
      throw new Error("These files are too large together for one zip file; download them one by one.");
    }
    const shared = { time, day, crc: entry.crc, size, nameLength: name.length };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    writeShared(local, 4, shared);
    parts.push(local, name, entry.blob);

    const record = new DataView(new ArrayBuffer(46));
    record.setUint32(0, 0x02014b50, true);
    record.setUint16(4, 20, true);
    writeShared(record, 6, shared);
    record.setUint32(42, offset, true);
    central.push(record, name);
    offset += 30 + name.length + size;
  }
  const centralSize = central.reduce((sum, part) => sum + part.byteLength, 0);
  if (offset + centralSize + 22 >= Limit || entries.length > 0xffff) {
    throw new Error("These files are too large together for one zip file; download them one by one.");
  }
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, end], { type: "application/zip" });
}
