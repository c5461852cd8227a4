// The preview's own drawing, in one engine: each element kind painted as the
// browser draws the native SVG of the same board, and the view drawn anew at
// the screen's resolution, so that a large board comes apart when zoomed in.
// chromium.test.mjs, firefox.test.mjs and webkit.test.mjs run it.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { describe, test } from "node:test";
import { promisify } from "node:util";
import { convertNatively, engineSuite, nativeConvert, nativeRender, recordBlobs, repoRoot } from "./harness.mjs";
import { choose, drawingsDone } from "./pipeline-tests.mjs";

const run = promisify(execFile);
const sample = path.join(repoRoot, "examples/sample-board.txt");
const generateListing = path.join(path.dirname(nativeConvert), "generate_listing");

// PCB ASCII records, as the converter writes them.
const pcb = {
  track: (x1, y1, x2, y2, width, layer = 1) => `FT\r\n0 0 ${x1} ${y1} ${x2} ${y2} ${width} ${layer} 1 0 0\r\n`,
  arc: (x, y, radius, from, to, width, layer = 1) => `FA\r\n0 0 ${x} ${y} ${radius} ${from} ${to} ${width} ${layer} 0 0\r\n`,
  text: (x, y, height, rotation, text, layer = 17) =>
    `FS\r\n0 0 ${x} ${y} ${height} ${rotation} 0 1 ${layer} 0 0 0 0 8 1\r\n${text}\r\n`,
  pad: (x, y, sizeX, sizeY, shape, hole, name) => `FP\r\n0 0 ${x} ${y} ${sizeX} ${sizeY} ${shape} ${hole} 0 34 0 0\r\n${name}\r\n`,
};
const file = (records) => `PCB FILE 6 VERSION 1.10\r\n0 0 0 0 0 0 0 0 0 0\r\n${records.join("")}ENDPCB\r\n`;

// One small board per element kind, at the angles and shapes that have gone
// wrong before: a stroke of no length, a rectangle of no extent, sweeps of
// every size and across the turn's start, turned texts, overlapping pads of
// each shape with drill holes.
const kindBoards = {
  tracks: file([
    pcb.track(100, 100, 900, 100, 40), pcb.track(100, 300, 900, 700, 12), pcb.track(500, 500, 500, 500, 80),
    pcb.track(300, 700, 300, 700, 30, 16), pcb.track(700, 300, 700, 300, 60, 16),
    // A rectangle of no extent: its four sides, each of no length.
    ...[0, 1, 2, 3].map(() => pcb.track(200, 500, 200, 500, 50, 17)),
  ]),
  arcs: file([
    pcb.arc(200, 200, 120, 0, 10, 20), pcb.arc(500, 200, 120, 30, 120, 20), pcb.arc(800, 200, 120, 0, 180, 16),
    pcb.arc(200, 600, 120, 45, 315, 20), pcb.arc(500, 600, 120, 300, 60, 20), pcb.arc(800, 600, 120, 0, 360, 12),
    pcb.arc(800, 600, 40, 90, 90, 30, 16),
  ]),
  texts: file([
    pcb.text(100, 800, 120, 0, "PADLOOM"), pcb.text(150, 100, 100, 90, "R12"), pcb.text(500, 300, 90, 45, "C3"),
    pcb.text(900, 600, 80, 180, "U1"), pcb.text(100, 400, 60, 0, "A\tB"),
  ]),
  pads: file([
    pcb.pad(200, 200, 160, 160, 3, 0, "1"), pcb.pad(300, 200, 160, 120, 2, 40, "2"), pcb.pad(250, 300, 200, 100, 1, 0, "3"),
    pcb.pad(600, 200, 240, 120, 3, 60, "4"), pcb.pad(700, 250, 120, 240, 3, 0, "5"), pcb.pad(600, 600, 200, 200, 1, 80, "6"),
    pcb.pad(650, 650, 150, 150, 2, 0, "7"), pcb.pad(850, 500, 0, 200, 2, 0, "8"), pcb.pad(300, 600, 200, 200, 3, 100, "9"),
    // One on another about one centre: each painted whole, none cancelling another.
    pcb.pad(450, 420, 240, 240, 3, 0, "10"), pcb.pad(455, 420, 100, 300, 2, 0, "11"), pcb.pad(450, 425, 300, 100, 1, 0, "12"),
  ]),
};

// In the page: the board's drawing list from a drawing worker of the site's
// own, a view of its whole frame painted by a view worker at `scale` pixels
// per unit (its layers laid over the background), and the browser's drawing of the native SVG at the same size;
// each pixel classed as bare, the background's or one layer's colour. Gives
// the pixels whose class differs where the SVG's is the same all round a
// pixel (edges drawn a pixel apart do not count), and how many are inked.
function compareWithSvg(page, pcbText, svgText, scale, mirrored) {
  return page.evaluate(
    async (pcbText, svgText, scale, mirrored) => {
      const worker = new Worker("worker.js");
      const ask = (message, type) =>
        new Promise((resolve) => {
          const listen = (event) => {
            if (event.data?.type !== type) return;
            worker.removeEventListener("message", listen);
            resolve(event.data);
          };
          worker.addEventListener("message", listen);
          worker.postMessage(message);
        });
      const drawing = await ask({ type: "draw", id: 1, output: new Blob([pcbText]), rasterSide: 256, shared: true }, "drawing");
      const list = drawing.list ?? { frame: drawing.frame, layers: drawing.layers };
      const { frame } = list;
      const colours = list.layers.map((layer) => layer.colour);
      const names = list.layers.map((layer) => layer.name);
      worker.postMessage({ type: "view-list", list });
      const width = Math.round(frame.width * scale);
      const height = Math.round(frame.height * scale);
      const request = { left: frame.left, top: frame.top, scale, width, height, layers: names, mirrored };
      const painted = await ask({ type: "view", id: 2, request }, "view-painted");
      // The layers over the board's background, lowest first, as the page lays them.
      const bitmap = document.createElement("canvas");
      bitmap.width = width;
      bitmap.height = height;
      const laid = bitmap.getContext("2d");
      laid.fillStyle = frame.background;
      laid.fillRect(0, 0, width, height);
      for (const layer of painted.layers) laid.drawImage(layer.bitmap, 0, 0);
      // WebKit draws a canvas only when it is read, and lets go of a worker's
      // bitmaps with the worker: read first.
      laid.getImageData(0, 0, 1, 1);
      worker.terminate();
      const sized = svgText.replace(/ width="[^"]*" height="[^"]*"/, ` width="${width}" height="${height}"`);
      const image = new Image();
      await new Promise((resolve, reject) => {
        image.onload = resolve;
        image.onerror = reject;
        image.src = URL.createObjectURL(new Blob([sized], { type: "image/svg+xml" }));
      });
      const rgb = (hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
      const palette = [rgb(frame.background), ...colours.map(rgb)];
      const classes = (source) => {
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext("2d");
        if (source === image && mirrored) context.setTransform(-1, 0, 0, 1, width, 0);
        context.drawImage(source, 0, 0, width, height);
        const pixels = context.getImageData(0, 0, width, height).data;
        const kind = new Uint8Array(width * height);
        for (let i = 0; i < kind.length; i++) {
          if (pixels[i * 4 + 3] <= 128) continue;
          let best = 0;
          let distance = Infinity;
          palette.forEach(([r, g, b], k) => {
            const d = Math.abs(pixels[i * 4] - r) + Math.abs(pixels[i * 4 + 1] - g) + Math.abs(pixels[i * 4 + 2] - b);
            if (d < distance) [best, distance] = [k, d];
          });
          kind[i] = best + 1;
        }
        return kind;
      };
      const [mine, theirs] = [classes(bitmap), classes(image)];
      let inked = 0;
      let wrong = 0;
      for (let y = 1; y < height - 1; y++) {
        for (let x = 1; x < width - 1; x++) {
          const i = y * width + x;
          const kind = theirs[i];
          let inside = true;
          for (let dy = -1; dy <= 1 && inside; dy++) {
            for (let dx = -1; dx <= 1; dx++) if (theirs[i + dy * width + dx] !== kind) inside = false;
          }
          if (!inside) continue;
          if (kind >= 2) inked += 1;
          if (mine[i] !== kind) wrong += 1;
        }
      }
      return { inked, wrong };
    },
    pcbText,
    svgText,
    scale,
    mirrored,
  );
}

// Screen points of board points (the SVG's units, y downwards) in result
// `index`'s preview, from where its whole-board picture lies and the native
// picture's frame.
function screenPoints(page, index, viewBox, points) {
  return page.evaluate(
    (index, [left, top, width, height], points) => {
      const box = document.querySelectorAll("li.result .drawing")[index].getBoundingClientRect();
      return points.map(([x, y]) => [box.left + ((x - left) * box.width) / width, box.top + ((y - top) * box.height) / height]);
    },
    index,
    viewBox,
    points,
  );
}

// The colour of the view's own drawing at screen points, once it is drawn for
// the view as it is: [r, g, b] each.
async function sharpColours(page, index, points) {
  await page.waitFor((index) => document.querySelectorAll("li.result .viewport")[index]?.dataset.sharp === "sharp", [index]);
  return page.evaluate(
    (index, points) => {
      const canvas = document.querySelectorAll("li.result .viewport")[index].querySelector("canvas.sharp");
      if (canvas.hidden) return null;
      const box = canvas.getBoundingClientRect();
      const context = canvas.getContext("2d");
      return points.map(([x, y]) => {
        const px = Math.floor(((x - box.left) * canvas.width) / box.width);
        const py = Math.floor(((y - box.top) * canvas.height) / box.height);
        return [...context.getImageData(px, py, 1, 1).data.slice(0, 3)];
      });
    },
    index,
    points,
  );
}

// The colours of result `index`'s picture of `layer` at board points (the
// SVG's units), read from the picture itself: [r, g, b, a] each.
function pictureColours(page, index, layer, viewBox, points) {
  return page.evaluate(
    async (index, layer, [left, top, width, height], points) => {
      const picture = document.querySelectorAll("li.result")[index].querySelector(`.drawing img[data-layer="${layer}"]`);
      const bitmap = await createImageBitmap(window.blobsMade.get(picture.src));
      const canvas = document.createElement("canvas");
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      return points.map(([x, y]) => [
        ...context.getImageData(Math.floor(((x - left) * bitmap.width) / width), Math.floor(((y - top) * bitmap.height) / height), 1, 1).data,
      ]);
    },
    index,
    layer,
    viewBox,
    points,
  );
}

const near = (colour, hex) =>
  [1, 3, 5].reduce((sum, at, i) => sum + Math.abs(colour[i] - parseInt(hex.slice(at, at + 2), 16)), 0) <= 60;

export function describeViewer(engineName) {
  let site;
  let engine;
  let scratch;
  const { skipAll, can } = engineSuite(engineName, { ready: (held) => ({ site, engine, scratch } = held) });

  // The view's own drawing of the first preview, once drawn for the view as it is.
  async function sharpPixels(page) {
    await page.waitFor(() => document.querySelector("li.result .viewport")?.dataset.sharp === "sharp");
    return page.evaluate(() => {
      const canvas = document.querySelector("li.result .viewport canvas.sharp");
      return { width: canvas.width, pixels: [...canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data] };
    });
  }

  describe(`the preview's drawing in ${engineName}`, { skip: skipAll }, () => {
    for (const mirrored of [false, true]) {
      test(`each element kind is painted as the browser draws the native SVG${mirrored ? ", seen from below" : ""}`, async () => {
        const page = await engine.open();
        try {
          await page.goto(site.url);
          for (const [kind, text] of Object.entries(kindBoards)) {
            const svg = await nativeRender(Buffer.from(text, "latin1"));
            const { inked, wrong } = await compareWithSvg(page, text, svg, 1, mirrored);
            assert.ok(inked > 3000, `${kind}: the board is drawn (${inked} pixels inked)`);
            // Within a pixel of an edge the two rasterisers may differ; beyond
            // it, a few pixels of a text's glyphs.
            assert.ok(wrong <= inked / 100, `${kind}: ${wrong} pixels differ, of ${inked} inked`);
          }
        } finally {
          await page.close();
        }
      });
    }

    test("a view's worker answers the topmost shown element under a point, by its own shape", async () => {
      const page = await engine.open();
      try {
        await page.goto(site.url);
        const hits = await page.evaluate(async (pcbText, points) => {
          const worker = new Worker("worker.js");
          const ask = (message, type) =>
            new Promise((resolve) => {
              const listen = (event) => {
                if (event.data?.type !== type) return;
                worker.removeEventListener("message", listen);
                resolve(event.data);
              };
              worker.addEventListener("message", listen);
              worker.postMessage(message);
            });
          const drawing = await ask({ type: "draw", id: 1, output: new Blob([pcbText]), rasterSide: 256, shared: true }, "drawing");
          worker.postMessage({ type: "view-list", list: drawing.list });
          const found = [];
          for (const [x, y, layers] of points) found.push((await ask({ type: "view-hit", id: found.length, x, y, tolerance: 2, layers }, "view-hit")).element);
          worker.terminate();
          return found;
        }, kindBoards.pads, [[450, -425, ["34"]], [540, -480, ["34"]], [950, -100, ["34"]], [450, -425, []]]);
        const shown = (element) => element && [element.layer, element.index, element.kind, element.values];
        assert.deepEqual(hits.map(shown), [
          // The ellipse over the rectangle over the octagon; the octagon alone; nothing; nothing shown.
          ["34", 11, 4, [450, -425, 150, 50, 1, 0]],
          ["34", 9, 4, [450, -420, 120, 120, 3, 0]],
          null,
          null,
        ]);
      } finally {
        await page.close();
      }
    });

    test("seen from below the board is mirrored; a light board by the system's choice or the switch; the full window, left with Escape", async () => {
      // The system's choice, light or dark where the engine can say it, else as it is.
      for (const colorScheme of can("colorScheme") ? ["light", "dark"] : [undefined]) {
        const page = await engine.open({ colorScheme });
        try {
          await page.goto(site.url);
          await choose(page, [sample]);
          await drawingsDone(page);
          const light = await page.evaluate(() => matchMedia("(prefers-color-scheme: light)").matches);
          if (colorScheme) assert.equal(light, colorScheme === "light");
          const look = () => page.evaluate(() => {
            const viewport = document.querySelector("li.result .viewport");
            return [viewport.dataset.theme, getComputedStyle(viewport.querySelector(".drawing")).filter !== "none",
              document.querySelector('li.result button[aria-pressed][data-look="light"]').getAttribute("aria-pressed")];
          });
          assert.deepEqual(await look(), light ? ["light", true, "true"] : ["dark", false, "false"]);
          await page.click('li.result button[data-look="light"]');
          assert.deepEqual(await look(), light ? ["dark", false, "false"] : ["light", true, "true"]);
          if (colorScheme === "dark") continue;

          // From below: the view's own drawing is the drawing from above, flipped.
          await page.click('li.result button[data-look="below"]');
          const below = await sharpPixels(page);
          const transform = await page.evaluate(() => document.querySelector("li.result .drawing").style.transform);
          assert.match(transform, /scale\(-/);
          await page.click('li.result button[data-look="below"]');
          const above = await sharpPixels(page);
          const { width } = above;
          const height = above.pixels.length / 4 / width;
          // Fitted in the viewport's border box, the board's middle may lie a
          // pixel or two off the canvas's: the flip is taken about the line
          // that fits best, each pixel compared with the best of three.
          const at = (pixels, x, y) => pixels.slice((y * width + x) * 4, (y * width + x) * 4 + 4);
          const distance = (a, b) => a.reduce((sum, value, i) => sum + Math.abs(value - b[i]), 0);
          const flippedBy = (shift, x, y) => {
            const mine = at(above.pixels, x, y);
            return Math.min(...[-1, 0, 1].map((d) => distance(mine, at(below.pixels, width - 1 - x + shift + d, y))));
          };
          const rows = Array.from({ length: 20 }, (_, i) => Math.floor(((i + 0.5) * height) / 20));
          const shifts = [-4, -3, -2, -1, 0, 1, 2, 3, 4];
          const cost = (shift) => rows.reduce((sum, y) => {
            for (let x = 6; x < width - 6; x++) sum += flippedBy(shift, x, y) > 60 ? 1 : 0;
            return sum;
          }, 0);
          const shift = shifts.reduce((best, d) => (cost(d) < cost(best) ? d : best), 0);
          let differing = 0;
          let inked = 0;
          for (let y = 0; y < height; y++) {
            for (let x = 6; x < width - 6; x++) {
              if (at(above.pixels, x, y)[3] > 0) inked += 1;
              if (flippedBy(shift, x, y) > 60) differing += 1;
            }
          }
          assert.ok(inked > 10000, `${inked} pixels drawn`);
          assert.ok(differing <= inked / 100, `${differing} of ${inked} pixels differ from the flipped drawing`);

          // The full window, and Escape back.
          await page.click('li.result button[data-look="full"]');
          const full = await page.evaluate(() => {
            const box = document.querySelector("li.result .viewport").getBoundingClientRect();
            return [document.querySelector("li.result .preview").classList.contains("full-window"), box.width / innerWidth, box.height / innerHeight];
          });
          assert.equal(full[0], true);
          assert.ok(full[1] > 0.9 && full[2] > 0.6, `the drawing takes ${full.slice(1)} of the window`);
          await page.press("Escape");
          const left = await page.evaluate(() => [
            document.querySelector("li.result .preview").classList.contains("full-window"),
            document.querySelector('li.result button[data-look="full"]').getAttribute("aria-pressed"),
            document.querySelector("li.result .preview").contains(document.activeElement),
          ]);
          assert.deepEqual(left, [false, "false", true]);
        } finally {
          await page.close();
        }
      }
    });

    // A board past the SVG's limit of elements: painted, never an SVG. Its
    // zero-length track is a round dot, its two 2-mil tracks 3 mil apart, the
    // gap drawn once zoomed in.
    test("a large board is drawn anew when zoomed in: its dot at Fit, its close tracks apart", async () => {
      const added = [
        // At 6693..7087 mil across, 787 and 790 mil up; the dot 40 mil wide at (6889, 1574).
        "Linie\t16\tA\t0\t1\t170000\t19990\t180000\t19990\t51\t\r\n",
        "Linie\t16\tB\t0\t1\t170000\t20066\t180000\t20066\t51\t\r\n",
        "Linie\t16\tC\t0\t1\t175000\t40000\t175000\t40000\t1016\t\r\n",
      ].join("");
      const listings = [];
      for (const [name, size] of [["twenty-one-hundred.txt", "110K"], ["large-close.txt", "1700K"]]) {
        const { stdout } = await run(generateListing, [size], { encoding: "latin1", maxBuffer: 64 << 20 });
        const listing = path.join(scratch, name);
        await writeFile(listing, stdout.replace(/END\t\r\n$/, `${added}END\t\r\n`), "latin1");
        listings.push(listing);
      }
      const page = await engine.open({ init: [recordBlobs] });
      try {
        await page.goto(site.url);
        await choose(page, listings);
        await drawingsDone(page);
        for (const [index, listing] of listings.entries()) {
          const native = await convertNatively(listing, ".");
          const svg = await nativeRender(native.bytes);
          const elements = svg.split("\n").filter((line) => /^<(line|path|text|ellipse|g class="pad")/.test(line)).length;
          assert.ok(elements > 2000, `${listing}: ${elements} elements, beyond the SVG's limit`);
          if (index === 1) assert.ok(native.bytes.length > 1.5e6, `${native.bytes.length} bytes of PCB ASCII`);
          const viewBox = /viewBox="([^"]+)"/.exec(svg)[1].split(" ").map(Number);
          const colour = /data-layer="1">\n<[^>]* stroke="(#[0-9a-f]{6})"/.exec(svg)[1];
          const background = /<rect [^>]*fill="(#[0-9a-f]{6})"/.exec(svg)[1];
          await page.evaluate((index) => document.querySelectorAll("li.result .viewport")[index].scrollIntoView({ block: "center" }), index);
          // At Fit the pictures are finer than the screen, and show the dot.
          const [atDot] = await pictureColours(page, index, "1", viewBox, [[6889, -1574]]);
          assert.ok(near(atDot, colour) && atDot[3] === 255, `${listing}: the dot at Fit is ${atDot}, not ${colour}`);

          // Zoomed in with the keyboard as far as the view goes, the middle of
          // the two tracks dragged back to the view's centre after each step.
          const centre = await page.evaluate((index) => {
            const viewport = document.querySelectorAll("li.result .viewport")[index];
            const box = viewport.getBoundingClientRect();
            return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
          }, index);
          const perMil = async () =>
            (await page.evaluate((index) => document.querySelectorAll("li.result .drawing")[index].getBoundingClientRect().width, index)) /
            viewBox[2];
          for (let step = 0; step < 40 && (await perMil()) < 15.9; step++) {
            const [[x, y]] = await screenPoints(page, index, viewBox, [[6890, -788.5]]);
            const from = { x: Math.round(x), y: Math.round(y) };
            if (from.x !== centre.x || from.y !== centre.y) await page.drag(from, centre, 2);
            await page.evaluate((index) => document.querySelectorAll("li.result .viewport")[index].focus(), index);
            await page.press("+");
          }
          assert.ok((await perMil()) >= 10, `${await perMil()} screen pixels per mil`);
          const across = await screenPoints(page, index, viewBox, [[6890, -787], [6890, -788.5], [6890, -790]]);
          const [first, gap, second] = await sharpColours(page, index, across);
          assert.ok(near(first, colour) && near(second, colour), `the tracks: ${first} and ${second}, not ${colour}`);
          assert.ok(near(gap, background), `the gap: ${gap}, not the background ${background}`);
        }
      } finally {
        await page.close();
      }
    });
  });
}
