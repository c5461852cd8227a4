// The view's own drawing: the part of the board the preview shows, painted
// anew at the screen's resolution by workers of its own, each holding some of
// the board's layers and their index, each time the view settles somewhere
// new. Their layers are laid over the board's background in order. Until a
// new drawing comes, the last one is moved and scaled with the view (a CSS
// transform), so moving never waits; beneath it the preview's whole-board
// pictures show what the last drawing leaves out. The view as it is at each
// frame is asked for; a worker gives up a drawing between layers once a
// newer view is asked for, so the drawing that comes is the last one's.
//
// A view is { x, y, k, width, height, mirrored, layers }: the screen
// position (CSS pixels in the viewport) of the board frame's top left corner
// (its top right one when mirrored), CSS pixels per unit, the viewport's
// size and the names of the layers shown.
//
// The workers start with the first view asked for: a small board's pictures
// are SVG, sharp at Fit, and need none until the view moves.

export class SharpView {
  // Workers holding one board's layers: [{ worker, layers: Set of names }].
  #workers = [];
  #startWorker;
  #list;
  #frame;
  #order;
  #canvas;
  #context;
  #wanted = null;
  #asked = null;
  #shown = null;
  #nextId = 1;
  #frameAsked = null;
  #viewport;

  // list: the drawing's { frame, layers: [{ name, colour, numbers, texts }] },
  // moved to the workers.
  constructor(list, startWorker, viewport) {
    this.#list = list;
    this.#frame = list.frame;
    this.#order = list.layers.map((layer) => layer.name);
    this.#startWorker = startWorker;
    this.#viewport = viewport;
    this.#canvas = document.createElement("canvas");
    this.#canvas.className = "sharp";
    this.#canvas.hidden = true;
    this.#canvas.setAttribute("aria-hidden", "true");
    this.#context = this.#canvas.getContext("2d");
    viewport.append(this.#canvas);
  }

  get started() {
    return this.#workers.length > 0;
  }

  // The view has moved, zoomed or changed its layers.
  update(view) {
    if (!this.started) this.#start();
    this.#wanted = { ...view, layers: [...view.layers] };
    this.#place();
    if (this.#asked && same(this.#asked.view, this.#wanted)) return;
    this.#viewport.dataset.sharp = "drawing";
    this.#frameAsked ??= requestAnimationFrame(() => {
      this.#frameAsked = null;
      if (this.#wanted) this.#ask();
    });
  }

  // The topmost element of the layers shown within `tolerance` units of the
  // board point (x, y), in the drawing list's units: a promise of
  // { layer, index, kind, values, text } (index.js's element()) or null.
  hitTest(x, y, tolerance, layers) {
    if (!this.started) this.#start();
    const id = this.#nextId++;
    const asked = this.#workers.filter((kept) => layers.some((name) => kept.layers.has(name)));
    const answers = asked.map(({ worker, layers: held }) => new Promise((resolve) => {
      const listen = (event) => {
        if (event.data?.type !== "view-hit" || event.data.id !== id) return;
        worker.removeEventListener("message", listen);
        resolve(event.data.element);
      };
      worker.addEventListener("message", listen);
      worker.postMessage({ type: "view-hit", id, x, y, tolerance, layers: layers.filter((name) => held.has(name)) });
    }));
    // Each layer is one worker's: the latest layer's element lies on top.
    return Promise.all(answers).then((found) => found.filter(Boolean)
      .reduce((top, element) => (!top || this.#order.indexOf(element.layer) > this.#order.indexOf(top.layer) ? element : top), null));
  }

  // The pictures beneath are sharp enough as they are: nothing is drawn.
  idle() {
    this.#wanted = null;
    this.#asked = null;
    this.#canvas.hidden = true;
    this.#viewport.dataset.sharp = "pictures";
  }

  dispose() {
    for (const { worker } of this.#workers) worker.terminate();
    this.#list = null;
    this.#canvas.remove();
    if (this.#frameAsked !== null) cancelAnimationFrame(this.#frameAsked);
  }

  // The layers shared out among as many workers as the machine has cores
  // for, up to one a layer and four; each layer's numbers moved to its own.
  #start() {
    const { frame, layers } = this.#list;
    this.#list = null;
    const count = Math.max(1, Math.min(layers.length, 4, navigator.hardwareConcurrency || 2));
    for (let i = 0; i < count; i++) {
      const share = layers.filter((layer, j) => j % count === i);
      const worker = this.#startWorker();
      worker.onmessage = (event) => {
        if (event.data?.type === "view-painted") this.#painted(event.data);
      };
      worker.postMessage({ type: "view-list", list: { frame, layers: share } }, share.map((layer) => layer.numbers.buffer));
      this.#workers.push({ worker, layers: new Set(share.map((layer) => layer.name)) });
    }
  }

  // The part of the board in view, in the drawing list's units, at device pixels.
  #requestOf(view) {
    const ratio = globalThis.devicePixelRatio || 1;
    const frame = this.#frame;
    const width = Math.max(1, Math.round(view.width * ratio));
    const height = Math.max(1, Math.round(view.height * ratio));
    const left = view.mirrored ? frame.left + frame.width - (view.width - view.x) / view.k : frame.left - view.x / view.k;
    return { left, top: frame.top - view.y / view.k, scale: view.k * ratio, width, height, layers: view.layers, mirrored: view.mirrored };
  }

  #ask() {
    const view = this.#wanted;
    if (this.#asked && same(this.#asked.view, view)) return;
    const id = this.#nextId++;
    const request = this.#requestOf(view);
    this.#asked = { id, view, request, waiting: 0, layers: new Map() };
    for (const { worker, layers } of this.#workers) {
      const shown = view.layers.filter((name) => layers.has(name));
      if (shown.length === 0) continue;
      this.#asked.waiting += 1;
      worker.postMessage({ type: "view", id, request: { ...request, layers: shown } });
    }
    if (this.#asked.waiting === 0) this.#compose();
  }

  #painted({ id, layers }) {
    const asked = this.#asked;
    if (!asked || asked.id !== id) {
      for (const { bitmap } of layers ?? []) bitmap.close();
      return;
    }
    if (!layers) asked.failed = true;
    for (const { name, bitmap } of layers ?? []) asked.layers.set(name, bitmap);
    if (--asked.waiting === 0) this.#compose();
  }

  // The layers painted for the view asked for, over the board's background
  // painted as the workers would, lowest first.
  #compose() {
    const { view, request, layers, failed } = this.#asked;
    if (!failed) {
      const context = this.#context;
      this.#canvas.width = request.width;
      this.#canvas.height = request.height;
      const { left, top, scale, width } = request;
      if (request.mirrored) context.setTransform(-scale, 0, 0, scale, width + left * scale, -top * scale);
      else context.setTransform(scale, 0, 0, scale, -left * scale, -top * scale);
      const frame = this.#frame;
      context.fillStyle = frame.background;
      context.fillRect(frame.left, frame.top, frame.width, frame.height);
      context.setTransform(1, 0, 0, 1, 0, 0);
      for (const name of this.#order) if (layers.has(name)) context.drawImage(layers.get(name), 0, 0);
      // WebKit draws a canvas only when it is read: read before the bitmaps go.
      context.getImageData(0, 0, 1, 1);
      this.#canvas.style.width = `${view.width}px`;
      this.#canvas.style.height = `${view.height}px`;
      this.#shown = view;
    }
    for (const bitmap of layers.values()) bitmap.close();
    this.#place();
    if (same(this.#wanted, view)) this.#viewport.dataset.sharp = failed ? "failed" : "sharp";
  }

  // The drawing shown where the view now puts it, scaled from where it was
  // painted; hidden where it no longer holds what the view shows.
  #place() {
    const shown = this.#shown;
    const wanted = this.#wanted;
    const fits = shown && wanted && shown.mirrored === wanted.mirrored && shown.layers.join() === wanted.layers.join();
    this.#canvas.hidden = !fits;
    if (!fits) return;
    const ratio = wanted.k / shown.k;
    const dx = wanted.x - shown.x * ratio;
    const dy = wanted.y - shown.y * ratio;
    this.#canvas.style.transform = `translate(${dx}px, ${dy}px) scale(${ratio})`;
  }
}

function same(a, b) {
  if (!a || !b) return false;
  return a.x === b.x && a.y === b.y && a.k === b.k && a.width === b.width && a.height === b.height &&
    a.mirrored === b.mirrored && a.layers.join() === b.layers.join();
}
