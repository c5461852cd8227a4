// The board preview: the renderer's SVG shown as an image from a Blob URL, so
// that nothing in it can run, with zoom, pan and a switch per layer. Hiding a
// layer rebuilds the SVG text from a parsed copy; the SVG never joins the
// page's own document.

const layerNames = new Map([
  ["1", "top copper"],
  ["16", "bottom copper"],
  ["17", "silkscreen"],
  ["34", "pads"],
]);

const wheelStep = 0.0015;
const keyZoom = 1.25;
const keyPan = 0.1;
// The largest side the image is laid out at: beyond it the browser would
// rasterise ever larger bitmaps for no visible gain.
const largestSide = 16384;

let nextId = 0;

// CSS pixels per unit of an SVG length.
const cssPixels = new Map([
  ["", 1],
  ["px", 1],
  ["in", 96],
  ["cm", 96 / 2.54],
  ["mm", 96 / 25.4],
  ["q", 96 / 101.6],
  ["pt", 96 / 72],
  ["pc", 16],
]);

function cssLength(text) {
  const match = /^\s*(\d*\.?\d+(?:e[-+]?\d+)?)\s*([a-z]*)\s*$/i.exec(text ?? "");
  const unit = match && cssPixels.get(match[2].toLowerCase());
  const length = unit && Number(match[1]) * unit;
  return length > 0 && Number.isFinite(length) ? length : null;
}

// The drawing's own size in CSS pixels from its root's width, height and
// viewBox, or null when they do not give it.
function drawingSize(svg) {
  let width = cssLength(svg?.getAttribute("width"));
  let height = cssLength(svg?.getAttribute("height"));
  const box = (svg?.getAttribute("viewBox") ?? "").trim().split(/[\s,]+/).map(Number);
  const ratio = box.length === 4 && box[2] > 0 && box[3] > 0 ? box[2] / box[3] : null;
  if (width && !height && ratio) height = width / ratio;
  if (height && !width && ratio) width = height * ratio;
  return width && height ? { width, height } : null;
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export class Preview {
  #document;
  #url = null;
  #image;
  #viewport;
  #scale = 1;
  #x = 0;
  #y = 0;
  #fitted = false;
  #drag = null;
  // The drawing's own size, taken once: once the image has a CSS size, WebKit
  // reports that as its naturalWidth, and zooming from it would compound.
  #size;

  // svgText: the renderer's SVG; name: the PCB ASCII file's name, for labels.
  constructor(svgText, name) {
    this.#document = new DOMParser().parseFromString(svgText, "image/svg+xml");
    this.#size = drawingSize(this.#document.querySelector("svg"));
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
    this.#image = element("img");
    this.#image.alt = `Drawing of ${name}`;
    this.#image.draggable = false;
    this.#image.addEventListener("load", () => {
      // The first load comes before any CSS size, so the image's own size is still its natural one.
      if (!this.#size && this.#image.naturalWidth > 0 && this.#image.naturalHeight > 0) {
        this.#size = { width: this.#image.naturalWidth, height: this.#image.naturalHeight };
      }
      if (!this.#fitted) {
        this.#fitted = true;
        this.fit();
      }
    });
    this.#viewport.append(this.#image);
    const keys = element(
      "p",
      "hint",
      "Drag or use the arrow keys to move, the wheel or + and − to zoom, 0 to fit.",
    );
    keys.id = `${id}-keys`;

    this.element.append(heading, tools, this.#layerSwitches(id), this.#viewport, keys);
    this.#listen();
    this.#show();
  }

  // Layer numbers in the order of their first group.
  layers() {
    const seen = [];
    for (const group of this.#document.querySelectorAll("g.layer[data-layer]")) {
      const layer = group.getAttribute("data-layer");
      if (!seen.includes(layer)) seen.push(layer);
    }
    return seen;
  }

  setLayerShown(layer, shown) {
    for (const group of this.#document.querySelectorAll("g.layer[data-layer]")) {
      if (group.getAttribute("data-layer") !== layer) continue;
      if (shown) group.removeAttribute("display");
      else group.setAttribute("display", "none");
    }
    this.#show();
  }

  fit() {
    const { width, height } = this.#naturalSize();
    const box = this.#viewport.getBoundingClientRect();
    if (width === 0 || height === 0 || box.width === 0 || box.height === 0) return;
    this.#scale = Math.min(box.width / width, box.height / height);
    this.#x = (box.width - width * this.#scale) / 2;
    this.#y = (box.height - height * this.#scale) / 2;
    this.#apply();
  }

  zoomAtCentre(factor) {
    const box = this.#viewport.getBoundingClientRect();
    this.#zoomAt(factor, box.width / 2, box.height / 2);
  }

  // Frees the image's Blob URL once the preview is gone.
  dispose() {
    if (this.#url) URL.revokeObjectURL(this.#url);
    this.#url = null;
  }

  #layerSwitches(id) {
    const layers = this.layers();
    const box = element("fieldset", "layers");
    box.append(element("legend", null, "Layers"));
    if (layers.length === 0) {
      box.append(element("p", "hint", "Nothing is drawn."));
      return box;
    }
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
      const colour = this.#layerColour(layer);
      if (colour) swatch.style.backgroundColor = colour;
      const name = layerNames.get(layer);
      label.append(check, swatch, element("span", null, name ? `Layer ${layer} (${name})` : `Layer ${layer}`));
      box.append(label);
    }
    return box;
  }

  #layerColour(layer) {
    for (const group of this.#document.querySelectorAll("g.layer[data-layer]")) {
      if (group.getAttribute("data-layer") !== layer) continue;
      const drawn = group.querySelector("[stroke]:not([stroke='none']), [fill]:not([fill='none'])");
      if (!drawn) continue;
      const stroke = drawn.getAttribute("stroke");
      return stroke && stroke !== "none" ? stroke : drawn.getAttribute("fill");
    }
    return null;
  }

  #show() {
    const text = new XMLSerializer().serializeToString(this.#document);
    const previous = this.#url;
    this.#url = URL.createObjectURL(new Blob([text], { type: "image/svg+xml" }));
    this.#image.src = this.#url;
    if (previous) URL.revokeObjectURL(previous);
  }

  #naturalSize() {
    return this.#size ?? { width: 0, height: 0 };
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
    this.#apply();
  }

  #pan(dx, dy) {
    this.#x += dx;
    this.#y += dy;
    this.#apply();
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
    viewport.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      viewport.setPointerCapture(event.pointerId);
      this.#drag = { id: event.pointerId, x: event.clientX, y: event.clientY };
      viewport.classList.add("dragging");
    });
    viewport.addEventListener("pointermove", (event) => {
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
    viewport.addEventListener("pointerup", endDrag);
    viewport.addEventListener("pointercancel", endDrag);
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
        default:
          return;
      }
      event.preventDefault();
    });
  }
}
