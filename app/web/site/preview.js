// The board preview: the worker's drawing, one picture per layer stacked in
// one element, with zoom, pan and a switch per layer that only hides or shows
// its picture. Each layer is an image from a Blob URL: a small board's as SVG,
// so that nothing in it can run and it never joins the page's own document; a
// large board's as a bitmap painted in the worker. A mouse drags the drawing;
// on a touch screen one finger scrolls the page as anywhere else, and two
// fingers move and pinch the drawing.

import { element } from "./dom.js";
import { SharpView } from "./view.js";

// The layers' names the page gives them (the viewer's inspector too).
export const layerNames = new Map([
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
// rasterise ever larger bitmaps for no visible gain, and it is scaled
// instead, the view's own drawing (view.js) sharp above it.
const largestSide = 16384;
// The closest zoom, in CSS pixels per unit (a mil) of the board.
const closest = 16;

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
  // Called when a layer is shown or hidden (the viewer's).
  onLayersChanged = null;
  // Called whenever the drawing is moved, zoomed or turned over (the viewer's).
  onViewChanged = null;
  #overlays = [];
  #resized;
  #hint;
  #hintChanged = () => (this.#hint.textContent = movingHint());
  // The drawing's own size, taken once from the worker's reading of the SVG's
  // width and height: once an image has a CSS size, WebKit reports that as its
  // naturalWidth, and zooming from it would compound.
  #size;
  // The board's frame in its own units, and the view's own drawing of it.
  #frame = null;
  #sharp = null;
  // A large board's pictures are bitmaps of this many pixels per unit: the
  // view is drawn anew once it shows more than they hold. A small board's
  // are SVG, sharp as long as they are laid out whole: it is drawn anew
  // from its first move on, a few elements only.
  #pictureScale;
  #hidden = new Set();
  // Seen from below: the board mirrored left to right.
  #mirrored = false;
  #theme = matchMedia("(prefers-color-scheme: light)");
  #full = false;
  #toggles = {};

  // drawing: the worker's "svg" or "bitmap" drawing; name: the PCB ASCII
  // file's name, for labels; startWorker: makes the worker that paints the
  // view anew from the drawing's list.
  constructor(drawing, name, startWorker) {
    this.#size = { width: drawing.width, height: drawing.height };
    this.#pictureScale = drawing.kind === "bitmap" ? drawing.scale : null;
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
    const looks = element("div", "preview-tools view-tools");
    looks.setAttribute("role", "group");
    looks.setAttribute("aria-label", `View of ${name}`);
    this.#toggles = {
      below: this.#toggle("below", "View from below", (on) => this.setMirrored(on)),
      light: this.#toggle("light", "Light board", (on) => this.setLight(on)),
      full: this.#toggle("full", "Full window", (on) => this.setFullWindow(on)),
    };
    looks.append(this.#toggles.below, this.#toggles.light, this.#toggles.full);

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
    if (drawing.list && startWorker) {
      this.#frame = drawing.list.frame;
      this.#sharp = new SharpView(drawing.list, startWorker, this.#viewport);
    }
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

    // How the board is seen, under it: the drawing keeps its place on screen.
    this.element.append(heading, tools, this.#layerSwitches(id), this.#viewport, looks, this.#hint);
    this.setLight(this.#theme.matches);
    this.element.addEventListener("keydown", (event) => {
      if (event.key !== "Escape" || !this.#full) return;
      this.setFullWindow(false);
      event.preventDefault();
    });
    this.#listen();
  }

  // A button that is on or off (aria-pressed), calling changed(on).
  #toggle(look, label, changed) {
    const button = element("button", "toggle", label);
    button.type = "button";
    button.dataset.look = look;
    button.setAttribute("aria-pressed", "false");
    button.addEventListener("click", () => changed(button.getAttribute("aria-pressed") !== "true"));
    return button;
  }

  // The topmost element of the layers shown under a point of the screen
  // (clientX, clientY), within `reach` CSS pixels: a promise of index.js's
  // element() ({ layer, index, kind, values, text }) or null.
  elementAt(clientX, clientY, reach = 4) {
    if (!this.#sharp) return Promise.resolve(null);
    const { width } = this.#naturalSize();
    const k = (this.#scale * width) / this.#frame.width;
    const box = this.#viewport.getBoundingClientRect();
    const sx = (clientX - box.left - this.#viewport.clientLeft - this.#x) / k;
    const x = this.#mirrored ? this.#frame.left + this.#frame.width - sx : this.#frame.left + sx;
    const y = this.#frame.top + (clientY - box.top - this.#viewport.clientTop - this.#y) / k;
    return this.#sharp.hitTest(x, y, reach / k, this.layers().filter((layer) => !this.#hidden.has(layer)));
  }

  // The board seen from below, mirrored left to right, or from above.
  setMirrored(on) {
    this.#mirrored = on;
    this.#toggles.below.setAttribute("aria-pressed", String(on));
    this.#viewport.dataset.side = on ? "below" : "above";
    this.#apply();
  }

  // The board light, its colours turned about, or as the SVG draws it.
  setLight(on) {
    this.#toggles.light.setAttribute("aria-pressed", String(on));
    this.#viewport.dataset.theme = on ? "light" : "dark";
  }

  // The preview over the whole window; Escape leaves it.
  setFullWindow(on) {
    this.#full = on;
    this.#toggles.full.setAttribute("aria-pressed", String(on));
    this.element.classList.toggle("full-window", on);
    if (on) this.#viewport.focus();
    if (!this.#moved) this.fit();
  }

  // Layer numbers, lowest first, as they are stacked.
  layers() {
    return [...this.#layers.keys()];
  }

  setLayerShown(layer, shown) {
    const kept = this.#layers.get(layer);
    if (!kept) return;
    kept.picture.hidden = !shown;
    if (shown) this.#hidden.delete(layer);
    else this.#hidden.add(layer);
    const check = this.element.querySelector(`.layers input[data-layer="${layer}"]`);
    if (check) check.checked = shown;
    this.#apply();
    this.onLayersChanged?.();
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
  // width and height from its top left corner (the board's, seen from above).
  fractionAt(clientX, clientY) {
    const box = this.#viewport.getBoundingClientRect();
    const { width, height } = this.#naturalSize();
    const across = (clientX - box.left - this.#x) / (width * this.#scale);
    return {
      u: this.#mirrored ? 1 - across : across,
      v: (clientY - box.top - this.#y) / (height * this.#scale),
    };
  }

  // The screen point of a fraction of the drawing.
  clientAt(u, v) {
    const box = this.#viewport.getBoundingClientRect();
    const { width, height } = this.#naturalSize();
    const across = this.#mirrored ? 1 - u : u;
    return { x: box.left + this.#x + across * width * this.#scale, y: box.top + this.#y + v * height * this.#scale };
  }

  // The part of the drawing the view shows, as fractions (within 0 to 1).
  shownFractions() {
    const box = this.#viewport.getBoundingClientRect();
    const a = this.fractionAt(box.left, box.top);
    const b = this.fractionAt(box.right, box.bottom);
    const clamp = (value) => Math.min(1, Math.max(0, value));
    return { u0: clamp(Math.min(a.u, b.u)), v0: clamp(a.v), u1: clamp(Math.max(a.u, b.u)), v1: clamp(b.v) };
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
    this.#x = box.width / 2 - (this.#mirrored ? 1 - u : u) * width * this.#scale;
    this.#y = box.height / 2 - v * height * this.#scale;
    this.#moved = true;
    this.#apply();
  }

  // The names of the layers shown.
  shownLayers() {
    return [...this.#layers].filter(([, kept]) => !kept.picture.hidden).map(([layer]) => layer);
  }

  // What lies over the drawing and the view's own drawing, placed and sized
  // as the pictures are (the viewer's highlight).
  addOverlay(node) {
    this.#overlays.push(node);
    this.#viewport.append(node);
    this.#placeOverlays();
  }

  // What lies over the view in screen units, never scaled: the viewer places
  // its contents on each view change (onViewChanged).
  addScreenOverlay(node) {
    this.#viewport.append(node);
  }

  // The viewport's box on screen.
  viewBox() {
    return this.#viewport.getBoundingClientRect();
  }

  #placeOverlays() {
    for (const overlay of this.#overlays) {
      for (const property of ["width", "height", "transform"]) overlay.style[property] = this.#image.style[property];
    }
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
    this.#sharp?.dispose();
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
    const nearest = this.#frame ? (closest * this.#frame.width) / width : largestSide / Math.max(width, height);
    const largest = Math.max(fitScale, nearest);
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
    // Laid out at the shown size, so the browser draws the SVG sharp, up to
    // the largest side; scaled beyond it.
    const laid = Math.min(this.#scale, largestSide / Math.max(width, height));
    const beyond = this.#scale / laid;
    this.#image.style.width = `${width * laid}px`;
    this.#image.style.height = `${height * laid}px`;
    // Seen from below, x is where the board's right edge is shown.
    if (this.#mirrored) {
      this.#image.style.transform = `translate(${this.#x + width * this.#scale}px, ${this.#y}px) scale(${-beyond}, ${beyond})`;
    } else {
      this.#image.style.transform = `translate(${this.#x}px, ${this.#y}px)${beyond === 1 ? "" : ` scale(${beyond})`}`;
    }
    this.#viewport.dataset.scale = String(this.#scale);
    this.#placeOverlays();
    this.onViewChanged?.();
    if (!this.#sharp) return;
    const k = (this.#scale * width) / this.#frame.width;
    const needed = this.#pictureScale
      ? k * (globalThis.devicePixelRatio || 1) > this.#pictureScale
      : this.#sharp.started || this.#moved || this.#mirrored;
    const box = this.#viewport.getBoundingClientRect();
    if (!needed || box.width === 0 || box.height === 0) {
      this.#sharp.idle();
      return;
    }
    this.#sharp.update({
      x: this.#x, y: this.#y, k,
      width: this.#viewport.clientWidth, height: this.#viewport.clientHeight, mirrored: this.#mirrored,
      layers: this.layers().filter((layer) => !this.#hidden.has(layer)),
    });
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
        case "Escape":
          // Over the whole window the first Escape only leaves it (below).
          if (this.#full || !this.onKey) return;
          this.onKey(event.key);
          break;
        case "Enter":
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
