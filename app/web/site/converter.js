// Runs one conversion at a time in a Web Worker, so the page never waits on
// it. Cancelling ends the worker; the next conversion starts a new one.

export class Cancelled extends Error {
  constructor() {
    super("Cancelled");
    this.name = "Cancelled";
  }
}

export class Converter {
  #worker = null;
  #pending = null;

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

  cancel() {
    if (!this.#pending) {
      return;
    }
    this.#discardWorker();
    this.#settle().reject(new Cancelled());
  }

  #ensureWorker() {
    if (!this.#worker) {
      this.#worker = new Worker("worker.js");
    }
    return this.#worker;
  }

  #discardWorker() {
    if (this.#worker) {
      this.#worker.terminate();
      this.#worker = null;
    }
  }

  #settle() {
    const pending = this.#pending;
    this.#pending = null;
    return pending;
  }
}
