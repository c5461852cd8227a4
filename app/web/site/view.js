// The view's own drawing: the part of the board the preview shows, painted
// anew by a worker of its own at the screen's resolution, from the board's
// drawing list and its index, each time the view settles somewhere new. Until
// a new drawing comes, the last one is moved and scaled with the view (a CSS
// transform), so moving never waits; beside it the preview's whole-board
// pictures show what the last drawing leaves out. One request is out at a
// time: when it comes back, the view as it is then is asked for.
//
// A view is { x, y, k, width, height, mirrored, layers }: the screen
// position (CSS pixels in the viewport) of the board frame's top left corner
// (its top right one when mirrored), CSS pixels per unit, the viewport's
// size and the names of the layers shown.
//
// The worker starts with the first view asked for: a small board's pictures
// are SVG, sharp at Fit, and need none until the view moves.

export class SharpView {
  #worker = null;
  #startWorker;
  #list;
  #frame;
  #canvas;
  #context;
  #wanted = null;
  #asked = null;
  #shown = null;
  #nextId = 1;
  #viewport;

  // list: the drawing's { frame, layers: [{ name, colour, numbers, texts }] },
  // moved to the worker.
  constructor(list, startWorker, viewport) {
    this.#list = list;
    this.#frame = list.frame;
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
    return this.#worker !== null;
  }

  // The view has moved, zoomed or changed its layers.
  update(view) {
    if (!this.#worker) {
      const list = this.#list;
      this.#list = null;
      this.#worker = this.#startWorker();
      this.#worker.onmessage = (event) => {
        if (event.data?.type === "view-painted") this.#painted(event.data);
      };
      this.#worker.postMessage({ type: "view-list", list }, list.layers.map((layer) => layer.numbers.buffer));
    }
    this.#wanted = { ...view, layers: [...view.layers] };
    this.#place();
    if (!this.#asked) this.#ask();
  }

  dispose() {
    this.#worker?.terminate();
    this.#list = null;
    this.#canvas.remove();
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
    const id = this.#nextId++;
    this.#asked = { id, view };
    this.#viewport.dataset.sharp = "drawing";
    this.#worker.postMessage({ type: "view", id, request: this.#requestOf(view) });
  }

  #painted({ id, bitmap }) {
    if (!this.#asked || this.#asked.id !== id) {
      bitmap?.close();
      return;
    }
    const { view } = this.#asked;
    this.#asked = null;
    if (bitmap) {
      this.#canvas.width = bitmap.width;
      this.#canvas.height = bitmap.height;
      this.#context.drawImage(bitmap, 0, 0);
      bitmap.close();
      this.#canvas.style.width = `${view.width}px`;
      this.#canvas.style.height = `${view.height}px`;
      this.#shown = view;
    }
    this.#place();
    if (!same(this.#wanted, view)) this.#ask();
    else this.#viewport.dataset.sharp = bitmap ? "sharp" : "failed";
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
  return a.x === b.x && a.y === b.y && a.k === b.k && a.width === b.width && a.height === b.height &&
    a.mirrored === b.mirrored && a.layers.join() === b.layers.join();
}
