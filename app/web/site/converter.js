// Runs one conversion at a time in a Web Worker, so the page never waits on
// it. Cancelling ends the worker, and so does a worker whose core did not
// start; the next conversion starts a new one. Drawings are made by a second
// worker, so that a file is offered before its picture is made. Both start
// their workers with startWorker(), the page's: a worker started late must
// still be of the page's own version.

export class Cancelled extends Error {
  constructor() {
    super("Cancelled");
    this.name = "Cancelled";
  }
}

export class Converter {
  #startWorker;
  #worker = null;
  #pending = null;

  constructor(startWorker) {
    this.#startWorker = startWorker;
  }

  // Resolves with the worker's "done" message; onProgress(read, size) now and then.
  convert(file, decimalMark, onProgress) {
    if (this.#pending) {
      return Promise.reject(new Error("A conversion is already running."));
    }
    const worker = this.#ensureWorker();
    return new Promise((resolve, reject) => {
      this.#pending = { resolve, reject };
      worker.onmessage = (event) => {
        const message = event.data;
        if (message && message.type === "progress") {
          onProgress(message.read, message.size);
        } else if (message && message.type === "done") {
          if (message.coreFailed) this.#discardWorker();
          this.#settle().resolve(message);
        }
      };
      worker.onerror = (event) => {
        event.preventDefault();
        this.#discardWorker();
        this.#settle().reject(new Error("The converter stopped unexpectedly."));
      };
      worker.postMessage({ type: "convert", file, decimalMark });
    });
  }

  // Starts the worker, and with it the core, before the first listing comes.
  prepare() {
    this.#ensureWorker().postMessage({ type: "prepare" });
  }

  cancel() {
    if (!this.#pending) {
      return;
    }
    this.#discardWorker();
    this.#settle().reject(new Cancelled());
  }

  #ensureWorker() {
    if (!this.#worker) {
      this.#worker = this.#startWorker();
    }
    return this.#worker;
  }

  #discardWorker() {
    if (this.#worker) {
      this.#worker.terminate();
      this.#worker = null;
    }
  }

  // The worker's handlers go with the conversion they served: they hold its
  // progress callback, and through it the listing's entry and File.
  #settle() {
    const pending = this.#pending;
    this.#pending = null;
    if (this.#worker) {
      this.#worker.onmessage = null;
      this.#worker.onerror = (event) => {
        event.preventDefault();
        this.#discardWorker();
      };
    }
    return pending;
  }
}

// Draws finished files one after the other; each answer is the worker's
// "drawing" message (see drawing.js). A worker whose core did not start is
// replaced, and what it was asked is asked once more of the new one. A large
// board comes back as a drawing list, whose layers are shared out among the
// drawing worker and painters (workers that never load the core), painted side
// by side. The painters are started with the drawing that needs them, while
// the core reads the board, and ended once it is painted.
export class Drawer {
  // A PCB ASCII file of this size holds thousands of elements: its layers are
  // painted by several workers.
  static SharedFrom = 1 << 20;
  #startWorker;
  #worker = null;
  #waiting = new Map();
  #asked = new Map();
  #nextId = 1;

  constructor(startWorker) {
    this.#startWorker = startWorker;
  }

  // The drawing worker and its core start before the first drawing is asked
  // for: a worker takes a while to come up.
  prepare() {
    this.#ensureWorker().postMessage({ type: "prepare" });
  }

  // Workers that paint a large board's layers, the drawing worker among them.
  static #painterCount() {
    return Math.max(2, Math.min(4, navigator.hardwareConcurrency || 2));
  }

  draw(output, rasterSide) {
    const id = this.#nextId++;
    const shared = output.size >= Drawer.SharedFrom;
    const painters = [];
    if (shared) while (painters.length < Drawer.#painterCount() - 1) painters.push(this.#startWorker());
    return new Promise((resolve) => {
      const request = { id, output, rasterSide, shared, resolve, tries: 0 };
      this.#waiting.set(id, request);
      this.#send(request);
    })
      .then((drawing) => (drawing.kind === "list" ? this.#paint(drawing, painters) : drawing))
      .finally(() => {
        for (const painter of painters) painter.terminate();
      });
  }

  // The viewer's model of a drawn file: the worker's "model" message (see export.js).
  model(output) {
    return this.#ask({ type: "model", output });
  }

  // The view as a file: { ok, blob } or { ok: false, text } (see export.js).
  exportView(output, format, layers, box, pixels) {
    return this.#ask({ type: "export", output, format, layers, box, pixels });
  }

  #ask(message) {
    const id = this.#nextId++;
    return new Promise((resolve) => {
      this.#asked.set(id, resolve);
      this.#ensureWorker().postMessage({ ...message, id });
    });
  }

  #send(request) {
    request.tries += 1;
    this.#ensureWorker().postMessage({
      type: "draw", id: request.id, output: request.output, rasterSide: request.rasterSide, shared: request.shared,
    });
  }

  // The list's layers, round the workers, back as one bitmap drawing.
  async #paint({ width, height, scale, frame, layers }, painters) {
    const workers = [this.#ensureWorker(), ...painters].slice(0, layers.length);
    const shares = workers.map((worker, i) => layers.filter((layer, j) => j % workers.length === i));
    const answers = await Promise.all(workers.map((worker, i) => this.#paintOn(worker, frame, shares[i], scale)));
    const failure = answers.find((answer) => !answer.ok);
    if (failure) return { kind: "none", reason: failure.reason };
    const painted = new Map(answers.flatMap((answer) => answer.layers).map((layer) => [layer.layer, layer]));
    // The numbers, moved to the painters and back, are the view's to paint from.
    const list = {
      frame,
      layers: layers.map(({ name, colour, texts }) => ({ name, colour, texts, numbers: painted.get(name).numbers })),
    };
    const pictures = layers.map(({ name }) => {
      const { layer, colour, image } = painted.get(name);
      return { layer, colour, image };
    });
    return { kind: "bitmap", width, height, scale, layers: pictures, list };
  }

  // One worker's share of the layers, painted: its "painted" message.
  #paintOn(worker, frame, layers, scale) {
    return new Promise((resolve) => {
      const id = this.#nextId++;
      const done = (answer) => {
        worker.removeEventListener("message", listen);
        worker.removeEventListener("error", failed);
        resolve(answer);
      };
      const listen = (event) => {
        if (event.data?.type === "painted" && event.data.id === id) done(event.data);
      };
      const failed = (event) => {
        event.preventDefault();
        done({ ok: false, reason: "The drawing could not be made: its worker stopped." });
      };
      worker.addEventListener("message", listen);
      worker.addEventListener("error", failed);
      // Each layer's numbers go to its worker alone, moved, not copied.
      worker.postMessage({ type: "paint", id, frame, layers, scale }, layers.map((layer) => layer.numbers.buffer));
    });
  }

  #ensureWorker() {
    if (this.#worker) return this.#worker;
    const worker = this.#startWorker();
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === "model" || message.type === "exported") {
        this.#asked.get(message.id)?.(message);
        this.#asked.delete(message.id);
        return;
      }
      if (message.type !== "drawing") return;
      const request = this.#waiting.get(message.id);
      if (message.coreFailed) this.#discard(worker);
      if (!request) return;
      if (message.coreFailed && request.tries < 2) {
        this.#send(request);
        return;
      }
      this.#waiting.delete(message.id);
      request.resolve(message);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      this.#discard(worker);
      for (const request of this.#waiting.values()) {
        request.resolve({ kind: "none", reason: "The drawing could not be made: its worker stopped." });
      }
      this.#waiting.clear();
      for (const resolve of this.#asked.values()) resolve({ ok: false, text: "its worker stopped" });
      this.#asked.clear();
    };
    this.#worker = worker;
    return worker;
  }

  #discard(worker) {
    worker.terminate();
    if (this.#worker === worker) this.#worker = null;
  }
}
