// A zip file put together from Blobs whose CRC-32 is known already. Each
// file is deflated once, by the browser's own CompressionStream, and its
// deflated form kept as long as the file: a zip made again after one more
// file only deflates that one. A file that deflate would not shrink is
// stored as it is.

const encoder = new TextEncoder();
const Utf8Names = 0x0800;
const Stored = 0;
const Deflated = 8;
const Limit = 0xffffffff;
const TooLarge = "These files are too large together for one zip file; download them one by one.";

// The names Windows gives to devices, with any extension ("nul.pcb",
// "Com1.tar.gz"), blanks before the extension ignored.
const deviceStem = /^(CON|PRN|AUX|NUL|COM[0-9\u00b9\u00b2\u00b3]|LPT[0-9\u00b9\u00b2\u00b3]) *$/i;

// A lone surrogate cannot be encoded: UTF-8 writes U+FFFD in its place, so
// the name is taken as that from the start, and two names that encode alike
// are seen as one.
function wellFormed(name) {
  return name.replace(/[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g, (unit) => (unit.length === 2 ? unit : "\ufffd"));
}

// The name a file takes in the zip: one name, not a path, and one that
// Windows can create, so every system can. Each \ / : * ? " < > | and
// control character becomes "_", as does each dot or blank at the end; a
// device name takes a "_" after its stem:
//   "rev:2.pcb" -> "rev_2.pcb"   "a\b.pcb" -> "a_b.pcb"   "dots. ." -> "dots___"
//   "CON.pcb" -> "CON_.pcb"      "nul" -> "nul_"          "com1.x.pcb" -> "com1_.x.pcb"
export function entryName(name) {
  let safe = wellFormed(name).replace(/[\\/:*?"<>|\u0000-\u001f\u007f-\u009f]/g, "_").replace(/[. ]+$/, (end) => "_".repeat(end.length));
  if (safe === "") safe = "_";
  const dot = safe.indexOf(".");
  const stem = dot < 0 ? safe : safe.slice(0, dot);
  if (deviceStem.test(stem)) safe = `${stem}_${safe.slice(stem.length)}`;
  return safe;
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

// Neither Windows (255 UTF-16 units) nor Linux (255 bytes) makes a longer
// name. A UTF-8 name never has fewer bytes than UTF-16 units, so the bytes
// decide.
const MaxNameBytes = 255;
const fits = (name) => encoder.encode(name).length <= MaxNameBytes;
// The longest " (N)" a zip's names can need.
const LongestSuffix = " (65536)";

// stem + tail, the stem cut short, a code point at a time, until the whole
// fits; made safe again, for a cut can end in a dot or blank or leave a
// device name.
function shortened(stem, tail) {
  const points = [...stem];
  for (;;) {
    const name = entryName(points.join("") + tail);
    if (fits(name) || points.length === 0) return name;
    points.pop();
  }
}

// A name (from entryName) whose key is not yet in `taken`, which it joins:
// "board.pcb", then "board (2).pcb", ...; cut short before its extension and
// " (N)" where it would be too long. An extension too long to keep beside
// the number is cut as part of the name.
export function uniqueName(name, taken) {
  const dot = name.lastIndexOf(".");
  const [stem, extension] = dot > 0 && fits(`_${LongestSuffix}${name.slice(dot)}`) ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
  let candidate = shortened(stem, extension);
  for (let n = 2; taken.has(nameKey(candidate)); n++) candidate = shortened(stem, ` (${n})${extension}`);
  taken.add(nameKey(candidate));
  return candidate;
}

// Each Blob's raw deflate stream, as a Blob, made once; let go with the Blob.
const deflatedForms = new WeakMap();

async function deflate(blob) {
  const chunks = [];
  const reader = blob.stream().pipeThrough(new CompressionStream("deflate-raw")).getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
  }
  return new Blob(chunks);
}

function deflated(blob) {
  let form = deflatedForms.get(blob);
  if (!form) {
    form = deflate(blob);
    deflatedForms.set(blob, form);
    form.catch(() => deflatedForms.delete(blob));
  }
  return form;
}

// What an entry holds: deflated, or stored where deflate does not shrink it.
async function packed(blob) {
  const form = await deflated(blob);
  return form.size < blob.size ? { method: Deflated, data: form } : { method: Stored, data: blob };
}

function dosTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return { time, day };
}

// The fields a local header (at 4) and a central record (at 6) share, in
// the same order: version needed, flags, method, time, date, CRC-32,
// compressed and full size, name length, extra length.
function writeShared(view, at, { method, time, day, crc, packedSize, size, nameLength }) {
  view.setUint16(at, method === Deflated ? 20 : 10, true);
  view.setUint16(at + 2, Utf8Names, true);
  view.setUint16(at + 4, method, true);
  view.setUint16(at + 6, time, true);
  view.setUint16(at + 8, day, true);
  view.setUint32(at + 10, crc, true);
  view.setUint32(at + 14, packedSize, true);
  view.setUint32(at + 18, size, true);
  view.setUint16(at + 22, nameLength, true);
  view.setUint16(at + 24, 0, true);
}

// entries: [{ name, blob, crc }] -> a Promise of the zip's Blob. Rejects
// when the zip would need the 64-bit form (an entry or the whole past 4 GiB).
export async function zipBlob(entries, date = new Date()) {
  if (entries.some((entry) => entry.blob.size >= Limit) || entries.length > 0xffff) throw new Error(TooLarge);
  const contents = await Promise.all(entries.map((entry) => packed(entry.blob)));
  const { time, day } = dosTime(date);
  const parts = [];
  const central = [];
  const taken = new Set();
  let offset = 0;
  entries.forEach((entry, i) => {
    const { method, data } = contents[i];
    const name = encoder.encode(uniqueName(entryName(entry.name), taken));
    if (offset + 30 + name.length + data.size >= Limit) throw new Error(TooLarge);
    const shared = { method, time, day, crc: entry.crc, packedSize: data.size, size: entry.blob.size, nameLength: name.length };
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    writeShared(local, 4, shared);
    parts.push(local, name, data);

    const record = new DataView(new ArrayBuffer(46));
    record.setUint32(0, 0x02014b50, true);
    record.setUint16(4, 20, true);
    writeShared(record, 6, shared);
    record.setUint32(42, offset, true);
    central.push(record, name);
    offset += 30 + name.length + data.size;
  });
  const centralSize = central.reduce((sum, part) => sum + part.byteLength, 0);
  if (offset + centralSize + 22 >= Limit) throw new Error(TooLarge);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, end], { type: "application/zip" });
}
