// The board preview: the worker's drawing, one picture per layer stacked in
// one element, with zoom, pan and a switch per layer that only hides or shows
// its picture. Each layer is an image from a Blob URL: a small board's as SVG,
// so that nothing in it can run and it never joins the page's own document; a
// large board's as a bitmap painted in the worker. A mouse drags the drawing;
// on a touch screen one finger scrolls the page as anywhere else, and two
// fingers move and pinch the drawing.

import { element } from "./dom.js";

const layerNames = new Map([
  ["1", "top copper"],
  ["16", "bottom copper"],
  ["17", "silkscreen"],
  ["34", "pads"],
]);

const wheelStep = 0.0015;
// A press that moves less than this many CSS pixels before it ends is a
// click or a tap on the drawing, not a drag; a tap is no longer than tapTime.
const clickSlop = 5;
const tapSlop = 10;
const tapTime = 600;  // ms
const keyZoom = 1.25;
const keyPan = 0.1;
// The largest side the image is laid out at: beyond it the browser would
// rasterise ever larger bitmaps for no visible gain.
const largestSide = 16384;

let nextId = 0;

// What to say about moving the drawing, for the pointers the device has.
const touchHint = "Pinch with two fingers to zoom, or move it with two; Zoom in, Zoom out and Fit do the same.";
const mouseHint = "Drag or use the arrow keys to move, the wheel or + and − to zoom, 0 to fit.";
const coarse = matchMedia("(pointer: coarse)");
const anyFine = matchMedia("(any-pointer: fine)");

function movingHint() {
  if (!coarse.matches) return mouseHint;
  return anyFine.matches ? `${touchHint} ${mouseHint}` : touchHint;
}

export class Preview {
  #urls = [];
  #layers = new Map();
  #image;
  #viewport;
  #scale = 1;
  #x = 0;
  #y = 0;
  // Whether the person has moved or zoomed the drawing since it was last fitted.
  #moved = false;
  #drag = null;
  // Touch points down on the drawing, and the two-finger gesture they make.
  #touches = new Map();
  #pinch = null;
  // The press that may become a click or a tap: where and when it began.
  #press = null;
  // Called with (clientX, clientY) for a click or a tap on the drawing, and
  // with the key for Enter and Escape on the view (the viewer's, viewer.js).
  onPick = null;
  onKey = null;
  #resized;
  #hint;
  #hintChanged = () => (this.#hint.textContent = movingHint());
  // The drawing's own size, taken once from the worker's reading of the SVG's
  // width and height: once an image has a CSS size, WebKit reports that as its
  // naturalWidth, and zooming from it would compound.
  #size;

  // drawing: the worker's "svg" or "bitmap" drawing; name: the PCB ASCII
  // file's name, for labels.
  constructor(drawing, name) {
    this.#size = { width: drawing.width, height: drawing.height };
    const id = `preview-${++nextId}`;
    this.element = element("section", "preview");
    this.element.setAttribute("aria-labelledby", `${id}-heading`);
    const heading = element("h4", null, `Preview of ${name}`);
    heading.id = `${id}-heading`;

    const tools = element("div", "preview-tools");
    tools.setAttribute("role", "group");
    tools.setAttribute("aria-label", `Zoom of ${name}`);
    const zoomIn = element("button", null, "Zoom in");
    const zoomOut = element("button", null, "Zoom out");
    const fit = element("button", null, "Fit");
    for (const button of [zoomIn, zoomOut, fit]) button.type = "button";
    zoomIn.addEventListener("click", () => this.zoomAtCentre(keyZoom));
    zoomOut.addEventListener("click", () => this.zoomAtCentre(1 / keyZoom));
    fit.addEventListener("click", () => this.fit());
    tools.append(zoomIn, zoomOut, fit);

    this.#viewport = element("div", "viewport");
    this.#viewport.tabIndex = 0;
    this.#viewport.setAttribute("role", "group");
    this.#viewport.setAttribute("aria-label", `Movable drawing of ${name}`);
    this.#viewport.setAttribute("aria-describedby", `${id}-keys`);
    this.#image = element("div", "drawing");
    this.#image.setAttribute("role", "img");
    this.#image.setAttribute("aria-label", `Drawing of ${name}`);
    // Each layer joins the stack once decoded, lowest first: decoded off the
    // page's thread, a large bitmap costs it nothing when it is shown.
    this.#image.setAttribute("aria-busy", "true");
    let shown = Promise.resolve();
    for (const { layer, colour, image } of drawing.layers) {
      const picture = element("img");
      picture.alt = "";
      picture.draggable = false;
      const url = URL.createObjectURL(image);
      this.#urls.push(url);
      picture.src = url;
      picture.dataset.layer = layer;
      this.#layers.set(layer, { picture, colour });
      const decoded = picture.decode().catch(() => {});
      shown = shown.then(() => decoded).then(() => this.#image.append(picture));
    }
    shown.then(() => this.#image.removeAttribute("aria-busy"));
    this.#viewport.append(this.#image);
    // The box takes the drawing's proportions, within the limits of the
    // screen (the style sheet's): a wide board on a phone leaves no empty band.
    this.#viewport.style.setProperty("--drawing-ratio", `${this.#size.width} / ${this.#size.height}`);
    // Fitted once the viewport has its size on the page, and again at each
    // new size (a turned phone, a narrowed window) unless the person has
    // placed the drawing themselves.
    this.#resized = new ResizeObserver(() => {
      if (this.#viewport.getBoundingClientRect().width === 0 || this.#moved) return;
      this.fit();
    });
    this.#resized.observe(this.#viewport);
    this.#hint = element("p", "hint", movingHint());
    this.#hint.id = `${id}-keys`;
    coarse.addEventListener("change", this.#hintChanged);
    anyFine.addEventListener("change", this.#hintChanged);

    this.element.append(heading, tools, this.#layerSwitches(id), this.#viewport, this.#hint);
    this.#listen();
  }

  // Layer numbers, lowest first, as they are stacked.
  layers() {
    return [...this.#layers.keys()];
  }

  setLayerShown(layer, shown) {
    const kept = this.#layers.get(layer);
    if (kept) kept.picture.hidden = !shown;
  }

  fit() {
    const { width, height } = this.#naturalSize();
    const box = this.#viewport.getBoundingClientRect();
    if (width === 0 || height === 0 || box.width === 0 || box.height === 0) return;
    this.#scale = Math.min(box.width / width, box.height / height);
    this.#x = (box.width - width * this.#scale) / 2;
    this.#y = (box.height - height * this.#scale) / 2;
    this.#moved = false;
    this.#apply();
  }

  // Where a point of the screen lies on the drawing, as fractions of its
  // width and height from its top left corner.
  fractionAt(clientX, clientY) {
    const box = this.#viewport.getBoundingClientRect();
    const { width, height } = this.#naturalSize();
    return {
      u: (clientX - box.left - this.#x) / (width * this.#scale),
      v: (clientY - box.top - this.#y) / (height * this.#scale),
    };
  }

  // The screen point of a fraction of the drawing.
  clientAt(u, v) {
    const box = this.#viewport.getBoundingClientRect();
    const { width, height } = this.#naturalSize();
    return { x: box.left + this.#x + u * width * this.#scale, y: box.top + this.#y + v * height * this.#scale };
  }

  // The part of the drawing the view shows, as fractions (within 0 to 1).
  shownFractions() {
    const box = this.#viewport.getBoundingClientRect();
    const a = this.fractionAt(box.left, box.top);
    const b = this.fractionAt(box.right, box.bottom);
    const clamp = (value) => Math.min(1, Math.max(0, value));
    return { u0: clamp(a.u), v0: clamp(a.v), u1: clamp(b.u), v1: clamp(b.v) };
  }

  // CSS pixels across the drawing's whole width.
  shownWidth() {
    return this.#naturalSize().width * this.#scale;
  }

  // Whether the drawing is as Fit placed it.
  fitted() {
    return !this.#moved;
  }

  // Moves the drawing so that a fraction of it lies at the view's centre.
  centreOn(u, v) {
    const box = this.#viewport.getBoundingClientRect();
    const { width, height } = this.#naturalSize();
    this.#x = box.width / 2 - u * width * this.#scale;
    this.#y = box.height / 2 - v * height * this.#scale;
    this.#moved = true;
    this.#apply();
  }

  // The names of the layers shown.
  shownLayers() {
    return [...this.#layers].filter(([, kept]) => !kept.picture.hidden).map(([layer]) => layer);
  }

  // What lies over the drawing, at its size (the viewer's highlight).
  addOverlay(node) {
    this.#image.append(node);
  }

  // Places the viewer's controls and answers below the view.
  addBelowView(...nodes) {
    this.#viewport.after(...nodes);
  }

  zoomAtCentre(factor) {
    const box = this.#viewport.getBoundingClientRect();
    this.#zoomAt(factor, box.width / 2, box.height / 2);
  }

  // Frees the layers' Blob URLs and stops watching once the preview is gone.
  dispose() {
    for (const url of this.#urls) URL.revokeObjectURL(url);
    this.#urls = [];
    this.#resized.disconnect();
    coarse.removeEventListener("change", this.#hintChanged);
    anyFine.removeEventListener("change", this.#hintChanged);
  }

  #layerSwitches(id) {
    const layers = this.layers();
    const box = element("fieldset", "layers");
    box.append(element("legend", null, "Layers"));
    for (const layer of layers) {
      const label = element("label");
      const check = element("input");
      check.type = "checkbox";
      check.checked = true;
      check.id = `${id}-layer-${layer}`;
      check.dataset.layer = layer;
      check.addEventListener("change", () => this.setLayerShown(layer, check.checked));
      const swatch = element("span", "swatch");
      swatch.setAttribute("aria-hidden", "true");
      const colour = this.#layers.get(layer).colour;
      if (colour) swatch.style.backgroundColor = colour;
      const name = layerNames.get(layer);
      label.append(check, swatch, element("span", null, name ? `Layer ${layer} (${name})` : `Layer ${layer}`));
      box.append(label);
    }
    return box;
  }

  #naturalSize() {
    return this.#size;
  }

  #zoomAt(factor, px, py) {
    const { width, height } = this.#naturalSize();
    if (width === 0 || height === 0) return;
    const box = this.#viewport.getBoundingClientRect();
    const fitScale = Math.min(box.width / width, box.height / height);
    const largest = Math.max(fitScale, largestSide / Math.max(width, height));
    const scale = Math.min(Math.max(this.#scale * factor, fitScale / 8), largest);
    this.#x = px - (px - this.#x) * (scale / this.#scale);
    this.#y = py - (py - this.#y) * (scale / this.#scale);
    this.#scale = scale;
    this.#moved = true;
    this.#apply();
  }

  #pan(dx, dy) {
    this.#x += dx;
    this.#y += dy;
    this.#moved = true;
    this.#apply();
  }

  // The two first touch points: their midpoint in the box and their distance.
  #pinchOf(box) {
    const [a, b] = this.#touches.values();
    return {
      x: (a.x + b.x) / 2 - box.left,
      y: (a.y + b.y) / 2 - box.top,
      distance: Math.hypot(a.x - b.x, a.y - b.y),
    };
  }

  #apply() {
    const { width, height } = this.#naturalSize();
    // Laid out at the shown size, so the browser draws the SVG sharp at any zoom.
    this.#image.style.width = `${width * this.#scale}px`;
    this.#image.style.height = `${height * this.#scale}px`;
    this.#image.style.transform = `translate(${this.#x}px, ${this.#y}px)`;
    this.#viewport.dataset.scale = String(this.#scale);
  }

  #listen() {
    const viewport = this.#viewport;
    viewport.addEventListener(
      "wheel",
      (event) => {
        event.preventDefault();
        const box = viewport.getBoundingClientRect();
        const delta = event.deltaMode === 1 ? event.deltaY * 20 : event.deltaY;
        this.#zoomAt(Math.exp(-delta * wheelStep), event.clientX - box.left, event.clientY - box.top);
      },
      { passive: false },
    );
    // One finger is the browser's, to scroll the page (touch-action in the
    // style sheet); two on the drawing are ours. Once two are down, the
    // browser is kept from scrolling or zooming the page with them.
    viewport.addEventListener(
      "touchmove",
      (event) => {
        if (event.targetTouches.length >= 2 && event.cancelable) event.preventDefault();
      },
      { passive: false },
    );
    const forget = (event) => {
      this.#touches.delete(event.pointerId);
      if (this.#touches.size < 2) this.#pinch = null;
    };
    viewport.addEventListener("pointerdown", (event) => {
      const first = event.pointerType !== "touch" || this.#touches.size === 0;
      this.#press = first ? { id: event.pointerId, x: event.clientX, y: event.clientY, at: event.timeStamp, touch: event.pointerType === "touch" } : null;
      if (event.pointerType === "touch") {
        this.#touches.set(event.pointerId, { x: event.clientX, y: event.clientY });
        if (this.#touches.size === 2) this.#pinch = this.#pinchOf(viewport.getBoundingClientRect());
        return;
      }
      if (event.button !== 0) return;
      viewport.setPointerCapture(event.pointerId);
      this.#drag = { id: event.pointerId, x: event.clientX, y: event.clientY };
      viewport.classList.add("dragging");
    });
    viewport.addEventListener("pointermove", (event) => {
      const press = this.#press;
      if (press && press.id === event.pointerId &&
          Math.hypot(event.clientX - press.x, event.clientY - press.y) > (press.touch ? tapSlop : clickSlop)) {
        this.#press = null;
      }
      if (this.#touches.has(event.pointerId)) {
        this.#touches.set(event.pointerId, { x: event.clientX, y: event.clientY });
        if (!this.#pinch) return;
        // The drawing follows the fingers' midpoint and scales with their spread.
        const now = this.#pinchOf(viewport.getBoundingClientRect());
        this.#pan(now.x - this.#pinch.x, now.y - this.#pinch.y);
        if (this.#pinch.distance > 0 && now.distance > 0) this.#zoomAt(now.distance / this.#pinch.distance, now.x, now.y);
        this.#pinch = now;
        return;
      }
      if (!this.#drag || this.#drag.id !== event.pointerId) return;
      this.#pan(event.clientX - this.#drag.x, event.clientY - this.#drag.y);
      this.#drag.x = event.clientX;
      this.#drag.y = event.clientY;
    });
    const endDrag = (event) => {
      if (!this.#drag || this.#drag.id !== event.pointerId) return;
      this.#drag = null;
      viewport.classList.remove("dragging");
    };
    viewport.addEventListener("pointerup", (event) => {
      const press = this.#press;
      this.#press = null;
      if (!press || press.id !== event.pointerId || this.#touches.size > 1) return;
      if (press.touch && event.timeStamp - press.at > tapTime) return;
      if (Math.hypot(event.clientX - press.x, event.clientY - press.y) > (press.touch ? tapSlop : clickSlop)) return;
      this.onPick?.(event.clientX, event.clientY);
    });
    viewport.addEventListener("pointercancel", () => (this.#press = null));
    for (const type of ["pointerup", "pointercancel"]) {
      viewport.addEventListener(type, endDrag);
      viewport.addEventListener(type, forget);
    }
    viewport.addEventListener("keydown", (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      const box = viewport.getBoundingClientRect();
      const step = Math.max(box.width, box.height) * keyPan;
      switch (event.key) {
        case "ArrowLeft":
          this.#pan(step, 0);
          break;
        case "ArrowRight":
          this.#pan(-step, 0);
          break;
        case "ArrowUp":
          this.#pan(0, step);
          break;
        case "ArrowDown":
          this.#pan(0, -step);
          break;
        case "+":
        case "=":
          this.zoomAtCentre(keyZoom);
          break;
        case "-":
        case "_":
          this.zoomAtCentre(1 / keyZoom);
          break;
        case "0":
          this.fit();
          break;
        case "Enter":
        case "Escape":
          if (!this.onKey) return;
          this.onKey(event.key);
          break;
        default:
          return;
      }
      event.preventDefault();
    });
  }
}
