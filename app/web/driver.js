// Appended to padloom-core.js: the JavaScript side of the entry, shared by the
// worker and the Node tests. The files stay in JavaScript; the module pulls
// them in blocks and hands its output back in pieces.
//
//   core.padloomConvert({ source, name, decimalMark, onOutput, onProgress, recordLines })
//     source: { size, read(offset, length) -> Uint8Array }   the listing
//     onOutput(Uint8Array): a piece of the PCB ASCII file, in order
//     onProgress(bytesRead): now and then
//     recordLines: true to have the listing line of every record written
//   -> { status: 0 | 1 | 2, message, line, lineText, summary, name }, with
//     recordLines a Uint32Array: the listing line of each record, in file order
//   core.padloomRender({ source, onOutput }) -> { ok, text }
//   core.padloomDrawingList({ source }) -> { ok, text } or, with ok, the
//     frame, layers and element count of padloom_drawing_list (webentry.cpp),
//     each layer's numbers (a Float64Array), texts and names (Latin-1
//     strings), records and nameEnds (Uint32Array) and components
//     (Int32Array) copied out, and the components [{ designator, x, y, record }]
//   core.padloomHeapSize() -> the WebAssembly memory's size in bytes

(function () {
  'use strict';

  // Failure codes the file layer knows: 5 access denied (unreadable).
  const AccessDenied = 5;
  const files = new Map();
  let nextHandle = 1;
  let opened = new Map();

  Module['padloomFiles'] = {
    openRead(path) {
      const source = files.get(path);
      if (!source || !source.read) return -2;
      const handle = nextHandle++;
      opened.set(handle, { source, offset: 0 });
      return handle;
    },
    read(handle, pointer, size) {
      const file = opened.get(handle);
      if (!file) return -6;
      try {
        const length = Math.max(0, Math.min(size, file.source.size - file.offset));
        const bytes = length === 0 ? new Uint8Array(0) : file.source.read(file.offset, length);
        HEAPU8.set(bytes, pointer);
        file.offset += bytes.length;
        return bytes.length;
      } catch (error) {
        return -AccessDenied;
      }
    },
    openWrite(path) {
      const sink = files.get(path);
      if (!sink || !sink.write) return -AccessDenied;
      const handle = nextHandle++;
      opened.set(handle, { sink });
      return handle;
    },
    write(handle, pointer, size) {
      const file = opened.get(handle);
      if (!file || !file.sink) return 6;
      try {
        file.sink.write(HEAPU8.slice(pointer, pointer + size));
        return 0;
      } catch (error) {
        return 112;  // no room left for the output
      }
    },
    close(handle) {
      return opened.delete(handle) ? 0 : 6;
    },
  };

  function withString(text, use) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      _free(pointer);
    }
  }

  function withStrings(texts, use) {
    const pointers = [];
    const next = (i) => (i === texts.length ? use(...pointers)
      : withString(texts[i], (pointer) => { pointers.push(pointer); return next(i + 1); }));
    return next(0);
  }

  // NAME.pcb as padloom-convert -o names it: the file name without its last
  // extension; a name that is all extension stays whole.
  function pcbName(name) {
    const dot = name.lastIndexOf('.');
    return (dot <= 0 ? name : name.slice(0, dot)) + '.pcb';
  }
  Module['padloomPcbName'] = pcbName;

  Module['padloomConvert'] = function (options) {
    const name = options.name;
    const destinationName = pcbName(name);
    files.set('/listing', options.source);
    files.set('/output', { write: options.onOutput });
    Module['padloomProgress'] = options.onProgress || null;
    try {
      const json = withStrings(['/listing', name, '/output', destinationName],
        (source, shownSource, destination, shownDestination) => UTF8ToString(
          _padloom_convert(source, shownSource, destination, shownDestination,
                           options.decimalMark.charCodeAt(0), options.recordLines ? 1 : 0)));
      const outcome = JSON.parse(json);
      if (options.recordLines) {
        outcome.recordLines = HEAPU32.slice(outcome.recordLines / 4, outcome.recordLines / 4 + outcome.records);
        delete outcome.records;
      }
      outcome.message = outcome.place ? outcome.place + ': ' + outcome.text : outcome.text;
      outcome.name = destinationName;
      return outcome;
    } finally {
      _padloom_record_lines_release();
      files.clear();
      opened = new Map();
      Module['padloomProgress'] = null;
    }
  };

  Module['padloomRender'] = function (options) {
    files.set('/board.pcb', options.source);
    files.set('/board.svg', { write: options.onOutput });
    try {
      return JSON.parse(withStrings(['/board.pcb', '/board.svg'],
        (source, destination) => UTF8ToString(_padloom_render(source, destination))));
    } finally {
      files.clear();
      opened = new Map();
    }
  };

  function latin1(address, length) {
    let text = '';
    for (let i = 0; i < length; i += 0x8000) {
      text += String.fromCharCode.apply(null, HEAPU8.subarray(address + i, address + Math.min(length, i + 0x8000)));
    }
    return text;
  }

  Module['padloomDrawingList'] = function (options) {
    files.set('/board.pcb', options.source);
    try {
      const outcome = JSON.parse(withString('/board.pcb', (source) => UTF8ToString(_padloom_drawing_list(source))));
      for (const layer of outcome.ok ? outcome.layers : []) {
        layer.numbers = HEAPF64.slice(layer.numbers / 8, layer.numbers / 8 + layer.count);
        layer.texts = latin1(layer.texts, layer.textBytes);
        layer.records = HEAPU32.slice(layer.records / 4, layer.records / 4 + layer.elements);
        layer.components = HEAP32.slice(layer.components / 4, layer.components / 4 + layer.elements);
        layer.names = latin1(layer.names, layer.nameBytes);
        layer.nameEnds = HEAPU32.slice(layer.nameEnds / 4, layer.nameEnds / 4 + layer.elements);
      }
      return outcome;
    } finally {
      _padloom_drawing_release();
      files.clear();
      opened = new Map();
    }
  };

  Module['padloomHeapSize'] = function () {
    return _padloom_heap_size();
  };
})();
