// The page against the native converter, in one engine: what a person
// choosing listings sees, downloads and hears. chromium.test.mjs,
// firefox.test.mjs and webkit.test.mjs run it in each engine.

import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { execFile } from "node:child_process";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import path from "node:path";
import { describe, test } from "node:test";
import { promisify } from "node:util";
import {
  blobBytes,
  convertNatively,
  engineSuite,
  explainingResults,
  nativeConvert,
  nativeRender,
  nativeSummary,
  recordBlobs,
  repoRoot,
  serveSite,
  siteDir,
} from "./harness.mjs";

const require = createRequire(import.meta.url);
const run = promisify(execFile);
const generateListing = path.join(path.dirname(nativeConvert), "generate_listing");
const axePath = require.resolve("axe-core/axe.min.js");

const sample = path.join(repoRoot, "examples/sample-board.txt");
const golden = ["components", "free-primitives", "header-only", "line-ends", "rests"].map((name) =>
  path.join(repoRoot, "tests/data", name, "listing.txt"),
);
const fixtures = path.join(repoRoot, "tests/web/browser/fixtures");
const failing = path.join(fixtures, "board.txt");
const notListing = path.join(fixtures, "notes.txt");
const commaBoard = path.join(fixtures, "comma-board.txt");
// The README's picture, rewritten only when asked, so that a test run leaves the tree as it was.
const screenshot = path.resolve(repoRoot, process.env.PADLOOM_SCREENSHOT ?? "docs/web.png");
const updateScreenshots = process.env.UPDATE_SCREENSHOTS === "1";
// Where to put the phone and desktop pictures of each engine, to look at; none when unset.
const shotsDir = process.env.PADLOOM_SHOTS;

const summaryKeys = ["lines", "rectangles", "lineRecords", "arcs", "texts", "pads", "packages", "components"];

// The figures of the native -s line.
function parseSummary(line) {
  const match =
    /: (\d+) lines? read; (\d+) rectangles?, (\d+) tracks?, (\d+) arcs?, (\d+) texts?, (\d+) pads?, (\d+) packages? in (\d+) components?(?:; (\d+) primitives? on unmapped layers)?; (\d+) lines? passed over(?:: ([\d, ]+?))?(?: and (\d+) more)?$/.exec(
      line,
    );
  assert.ok(match, `unexpected summary line: ${line}`);
  const figures = {};
  summaryKeys.forEach((key, index) => (figures[key] = Number(match[index + 1])));
  figures.offMap = Number(match[9] ?? 0);
  figures.passedOver = Number(match[10]);
  figures.listed = match[11] ? match[11].split(", ").map(Number) : [];
  figures.more = Number(match[12] ?? 0);
  return figures;
}

// Text lines as the converter numbers them: LF or CR LF ends a line.
async function listingLines(file) {
  return (await readFile(file, "latin1")).split("\n").map((line) => line.replace(/\r$/, ""));
}

// Keeps each policy violation and each uncaught error; runs in the page,
// with recordBlobs, before its scripts where the engine can.
function watch() {
  window.policyViolations = [];
  document.addEventListener("securitypolicyviolation", (event) =>
    window.policyViolations.push(`${event.violatedDirective} ${event.blockedURI}`),
  );
  window.pageErrors = [];
  window.addEventListener("error", (event) => window.pageErrors.push(`page error: ${event.message}`));
  window.addEventListener("unhandledrejection", (event) => window.pageErrors.push(`unhandled: ${event.reason}`));
}

// A listing large enough that its conversion is still running when the test
// presses Cancel: its path.
async function writeLargeListing(file) {
  const record = "Linie\t16\t2\t0\tGND\t5080\t5080\t45720\t5080\t508\t\r\n";
  await writeFile(file, "Large listing\r\nBEGIN\r\n" + record.repeat(800000));
  return file;
}

async function choose(page, files) {
  const before = await page.evaluate(() => document.querySelectorAll("li.result").length);
  await page.upload("#listings", files);
  return waitForResults(page, before + files.length);
}

async function waitForResults(page, count) {
  await explainingResults(page, () =>
    page.waitFor(
      (count) => {
        const items = [...document.querySelectorAll("li.result")];
        // A converted listing's drawing follows its file: done when it is shown, or the sentence that there is none.
        const drawn = (item) =>
          item.dataset.outcome !== "converted" ||
          (item.querySelector(".preview, .no-drawing") && !item.querySelector(".drawing[aria-busy]"));
        return (
          items.length === count &&
          items.every((item) => /converted|failed|cancelled/.test(item.dataset.outcome) && drawn(item))
        );
      },
      [count],
      // The drawing comes after the conversion, in a second worker: on a loaded machine WebKit needed over a minute.
      { timeout: 150000 },
    ),
  );
  return page.evaluate(() => document.querySelectorAll("li.result").length);
}

// What one listing's entry shows.
function entry(page, index) {
  return page.evaluate((index) => {
    const item = document.querySelectorAll("li.result")[index];
    const link = item.querySelector("a[download]");
    const figures = {};
    for (const row of item.querySelectorAll("table.summary tr")) {
      figures[row.dataset.key] = Number(row.cells[1].textContent.replace(/\D/g, ""));
    }
    const passed = [...item.querySelectorAll("table.passed-over tbody tr")].map((row) => ({
      line: Number(row.cells[0].textContent),
      text: row.cells[1].textContent,
    }));
    const alert = item.querySelector('[role="alert"]');
    return {
      name: item.querySelector(".result-name").textContent,
      outcome: item.dataset.outcome,
      download: link && { name: link.getAttribute("download"), href: link.href },
      figures,
      passed,
      more: [...item.querySelectorAll(".result-body p")].map((p) => p.textContent).find((t) => /more$/.test(t)),
      alert: alert && {
        message: alert.querySelector(".message").textContent,
        lineText: alert.querySelector(".line code")?.textContent ?? null,
        text: alert.textContent,
      },
      layers: [...item.querySelectorAll(".layers input[type=checkbox]")].map((box) => box.dataset.layer),
      images: [...item.querySelectorAll(".drawing img")].map((image) => ({ src: image.src, hidden: image.hidden })),
    };
  }, index);
}

// One element per drawn primitive: a drilled pad is a group of its copper and its hole.
const primitive = ":is(line, path, text, ellipse, circle, rect, polygon, polyline, g.pad):not(g.pad *)";

// Per layer of an SVG text: its primitives, its texts among them, and whether all its groups are hidden.
function layersOf(page, svgText) {
  return page.evaluate(
    (text, primitive) => {
      const svg = new DOMParser().parseFromString(text, "image/svg+xml");
      const layers = {};
      for (const group of svg.querySelectorAll("g.layer[data-layer]")) {
        const layer = (layers[group.getAttribute("data-layer")] ??= { primitives: 0, texts: 0, hidden: true });
        layer.primitives += group.querySelectorAll(primitive).length;
        layer.texts += group.querySelectorAll("text").length;
        layer.hidden &&= group.getAttribute("display") === "none";
      }
      return layers;
    },
    svgText,
    primitive,
  );
}

// The preview as shown now: one SVG image per layer, a switched-off layer's hidden.
async function shownLayers(page, images) {
  const layers = {};
  for (const image of images) {
    for (const [number, layer] of Object.entries(await layersOf(page, (await blobBytes(page, image.src)).toString("utf8")))) {
      layers[number] = { ...layer, hidden: image.hidden };
    }
  }
  return layers;
}

// One listing's drawing as shown: the scale, the offset, the viewport's box
// and the drawing's, in the window's coordinates; and the page's own scroll and zoom.
function drawingView(page, index = 0) {
  return page.evaluate((index) => {
    const viewport = document.querySelectorAll("li.result")[index].querySelector(".viewport");
    const rect = (element) => {
      const { x, y, width, height, top, bottom } = element.getBoundingClientRect();
      return { x, y, width, height, top, bottom };
    };
    return {
      scale: Number(viewport.dataset.scale),
      // Firefox writes translate(x, 0px) as translate(x).
      offset: [...viewport.querySelector(".drawing").style.transform.match(/-?[\d.]+(?:e-?\d+)?/g).map(Number), 0].slice(0, 2),
      box: rect(viewport),
      image: rect(viewport.querySelector(".drawing")),
      scrollY: window.scrollY,
      pageZoom: window.visualViewport.scale,
      innerHeight: window.innerHeight,
    };
  }, index);
}

// Whether a drawing is fitted: as large as its box allows, touching two sides.
function isFitted({ box, image }) {
  const near = (a, b) => Math.abs(a - b) < 0.5;
  return (
    image.width <= box.width + 0.5 &&
    image.height <= box.height + 0.5 &&
    (near(image.width, box.width) || near(image.height, box.height))
  );
}

// Until the page has drawn twice: layout, its resize observers and what they change are done.
function settled(page) {
  return page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))),
  );
}

// The lines a run of text is laid out in, read character by character.
function textLines(page, selector) {
  return page.evaluate((selector) => {
    const lines = [];
    const range = document.createRange();
    let top = null;
    const walker = document.createTreeWalker(document.querySelector(selector), NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let i = 0; i < node.length; i++) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const rect = range.getClientRects()[0];
        if (!rect) continue;
        if (top === null || rect.top > top + rect.height / 2) {
          lines.push("");
          top = rect.top;
        }
        lines[lines.length - 1] += node.data[i];
      }
    }
    return lines;
  }, selector);
}

async function assertSameAsNative(page, index, source, decimalMark) {
  const shown = await entry(page, index);
  const native = await convertNatively(source, decimalMark);
  assert.equal(native.status, 0, native.message);
  assert.equal(shown.outcome, "converted", shown.alert?.text);
  assert.equal(shown.download.name, native.name);
  const bytes = await blobBytes(page, shown.download.href);
  assert.ok(bytes.equals(native.bytes), `${source}: the downloaded bytes differ from the native output`);
  return { shown, native };
}

export function describePage(engineName) {
  let site;
  let engine;
  let scratch;
  const { skipAll, can, needs } = engineSuite(engineName, {
    ready: (held) => ({ site, engine, scratch } = held),
  });

  // A page with storage, cache and service workers of its own, at the site.
  async function openPage(options = {}) {
    const page = await engine.open({ ...options, init: [recordBlobs, watch] });
    await page.goto(site.url);
    return page;
  }

  describe(`the page in ${engineName}`, { skip: skipAll }, () => {
    test("converts chosen listings with the native bytes, summary and preview, a layer switch hiding its layer", async () => {
      const page = await openPage();
      try {
        const sources = [sample, ...golden];
        await choose(page, sources);
        for (const [index, source] of sources.entries()) {
          const { shown, native } = await assertSameAsNative(page, index, source, ".");
          assert.equal(shown.name, path.basename(source));

          const expected = parseSummary(await nativeSummary(source));
          for (const key of [...summaryKeys, "offMap", "passedOver"]) {
            assert.equal(shown.figures[key], expected[key], `${source}: ${key}`);
          }
          const lines = await listingLines(source);
          assert.deepEqual(
            shown.passed,
            expected.listed.map((line) => ({ line, text: lines[line - 1] })),
            `${source}: passed-over lines`,
          );

          // The preview draws what the native renderer draws, layer by layer: an
          // element for each track, arc and pad record of the file.
          const drawn = await layersOf(page, await nativeRender(native.bytes));
          for (const layer of Object.values(drawn)) layer.hidden = false;
          assert.deepEqual(await shownLayers(page, shown.images), drawn, `${source}: preview`);
          assert.deepEqual([...shown.layers].sort(), Object.keys(drawn).sort(), `${source}: layer switches`);
          const records = native.bytes.toString("latin1").match(/^[FC][TAP]\r$/gm)?.length ?? 0;
          const layers = Object.values(drawn);
          assert.equal(
            layers.reduce((sum, layer) => sum + layer.primitives - layer.texts, 0),
            records,
            `${source}: tracks, arcs and pads drawn`,
          );
        }

        // The sample board: one switch off hides that layer alone, on again shows it.
        const board = await entry(page, 0);
        assert.ok(board.layers.length >= 2, "the sample board uses several layers");
        const layer = board.layers[0];
        const box = `li.result:first-child .layers input[data-layer="${layer}"]`;
        await page.click(box);
        const hidden = await shownLayers(page, (await entry(page, 0)).images);
        for (const [number, state] of Object.entries(hidden)) {
          assert.equal(state.hidden, number === layer, `layer ${number} after switching ${layer} off`);
        }
        await page.click(box);
        await page.waitFor(
          (layer) => document.querySelector(`li.result .layers input[data-layer="${layer}"]`).checked,
          [layer],
        );
        const shownAgain = await shownLayers(page, (await entry(page, 0)).images);
        assert.ok(Object.values(shownAgain).every((state) => !state.hidden));

        assert.deepEqual(await page.evaluate(() => window.pageErrors), []);
        assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
      } finally {
        await page.close();
      }
    });

    test("a failing listing and a file that is no listing: the native message and line as an alert, no file", async () => {
      const page = await openPage();
      try {
        const sources = [failing, notListing, sample];
        await choose(page, sources);
        for (const [index, source] of [failing, notListing].entries()) {
          const native = await convertNatively(source, ".");
          assert.notEqual(native.status, 0);
          const shown = await entry(page, index);
          assert.equal(shown.outcome, "failed");
          assert.equal(shown.download, null, `${source}: no file is offered`);
          assert.equal(shown.alert.message, native.message);
          const lineNumber = Number(/:(\d+): /.exec(native.message)[1]);
          assert.equal(shown.alert.lineText, (await listingLines(source))[lineNumber - 1]);
        }
        assert.equal((await entry(page, 0)).alert.message, "board.txt:14: 'ZZ' is not a valid integer value.");
        assert.equal((await entry(page, 1)).alert.message, "notes.txt:2: Unkown format of file");
        // A failure does not stop the listings after it.
        await assertSameAsNative(page, 2, sample, ".");
      } finally {
        await page.close();
      }
    });

    test("a file name and a listing line with markup are shown as text", async () => {
      const source = path.join(scratch, "notes &lt;b&gt; & co.txt");
      await writeFile(source, "Header\n<i>no</i> start here <img src=x>\n");
      const native = await convertNatively(source, ".");
      assert.match(native.message, /:2: Unkown format of file$/);
      const page = await openPage();
      try {
        await choose(page, [source]);
        const shown = await entry(page, 0);
        assert.equal(shown.name, "notes &lt;b&gt; & co.txt");
        assert.equal(shown.alert.message, native.message);
        assert.equal(shown.alert.lineText, "<i>no</i> start here <img src=x>");
        assert.equal(await page.evaluate(() => document.querySelectorAll("#results :is(b, i, img)").length), 0);
      } finally {
        await page.close();
      }
    });

    test("passed-over lines: the first 20 with their text, then how many more", async () => {
      const source = path.join(scratch, "misspelt.txt");
      const body = ["Listing with misspelt keywords", "BEGIN"];
      for (let i = 0; i < 25; i++) body.push(`Linnie\t16\t${i}\t0\tGND\t0\t0\t100\t100\t10\t`);
      body.push("Linie\t16\t2\t0\tGND\t5080\t5080\t45720\t5080\t508\t");
      await writeFile(source, body.join("\r\n") + "\r\n");
      const page = await openPage();
      try {
        await choose(page, [source]);
        const { shown } = await assertSameAsNative(page, 0, source, ".");
        const expected = parseSummary(await nativeSummary(source));
        assert.equal(expected.listed.length, 20);
        assert.equal(shown.figures.passedOver, 25);
        assert.deepEqual(
          shown.passed.map((row) => row.line),
          expected.listed,
        );
        assert.equal(shown.passed[0].text, body[2]);
        assert.equal(shown.more, `and ${expected.more} more`);
      } finally {
        await page.close();
      }
    });

    test("a comma locale: ',' by default, used both ways; a choice of '.' is kept for the next visit", { skip: needs("locale") }, async () => {
      const page = await openPage({ locale: "de-DE" });
      try {
        const checked = () => page.evaluate(() => document.querySelector('input[name="decimal-mark"]:checked').value);
        assert.equal(await checked(), ",");
        await choose(page, [commaBoard]);
        const { native } = await assertSameAsNative(page, 0, commaBoard, ",");
        assert.ok(native.bytes.includes(Buffer.from("22,5")), "an arc angle written with a comma");

        await page.click('input[name="decimal-mark"][value="."]');
        await page.reload();
        assert.equal(await checked(), ".");
        // Read with ".", the listing's "22,5" is no number.
        await choose(page, [commaBoard]);
        const failed = await convertNatively(commaBoard, ".");
        assert.equal(failed.status, 1);
        assert.equal((await entry(page, 0)).alert.message, failed.message);
      } finally {
        await page.close();
      }
    });

    test("cancel ends the running conversion, offers no file, and the next listing still converts", async () => {
      // Large enough that the conversion is still running when cancel is pressed.
      const big = await writeLargeListing(path.join(scratch, "big.txt"));
      const page = await openPage();
      try {
        await page.upload("#listings", [big, sample, sample]);
        // Part way through: some progress shown, not all of it.
        await page.waitFor(() => {
          const progress = document.querySelector("li.result:first-child progress");
          return progress.value > 0 && progress.value < progress.max;
        });
        // The third waits in the queue: its cancel takes it out before it starts.
        await page.click("li.result:nth-child(3) button.cancel");
        await page.click("li.result:first-child button.cancel");
        await waitForResults(page, 3);
        const cancelled = await entry(page, 0);
        assert.equal(cancelled.outcome, "cancelled");
        assert.equal(cancelled.download, null);
        assert.equal((await entry(page, 2)).outcome, "cancelled");
        await assertSameAsNative(page, 1, sample, ".");
      } finally {
        await page.close();
      }
    });

    test("keyboard alone: choose, convert, reach the file and the preview's controls, zoom, pan and switch a layer", async () => {
      const page = await openPage();
      try {
        const focused = () =>
          page.evaluate(() => {
            const active = document.activeElement;
            const label = active.labels?.[0]?.textContent.trim();
            return active.getAttribute("aria-label") || label || active.textContent.trim() || active.tagName;
          });
        const tabTo = async (predicate, limit = 40) => {
          const seen = [];
          for (let i = 0; i < limit; i++) {
            await page.press("Tab");
            seen.push(await focused());
            if (await page.evaluate(predicate)) return seen;
          }
          assert.fail(`not reached by Tab: ${predicate}; went through ${seen.join(" | ")}`);
        };

        const start = await tabTo(() => document.activeElement.id === "listings");
        assert.equal(start.length, 1, "the file input comes first");
        const mark = await tabTo(() => document.activeElement.name === "decimal-mark");
        assert.equal(mark.length, 1, "the decimal mark follows it");
        await page.press("Tab", ["Shift"]);
        assert.equal(await page.evaluate(() => document.activeElement.id), "listings");
        if (can("devtools")) {
          // Space opens the file chooser; the test answers it in the person's place.
          const session = await page.puppeteer.createCDPSession();
          await session.send("Page.enable");
          await session.send("Page.setInterceptFileChooserDialog", { enabled: true });
          const opened = new Promise((resolve) => session.once("Page.fileChooserOpened", resolve));
          await page.press("Space");
          const chooser = await opened;
          assert.equal(chooser.mode, "selectMultiple");
          await session.send("DOM.setFileInputFiles", { files: [sample], backendNodeId: chooser.backendNodeId });
          await waitForResults(page, 1);
        } else {
          // Only the DevTools protocol can answer the chooser that Space opens:
          // the driver chooses the file in the focused input instead.
          await choose(page, [sample]);
        }
        await assertSameAsNative(page, 0, sample, ".");

        // Focus is on the file once it is converted; then the preview in reading order.
        assert.equal(await focused(), "Download sample-board.pcb");
        const order = await tabTo(() => document.activeElement.matches(".viewport"));
        const position = (pattern) => order.findIndex((name) => pattern.test(name));
        const wanted = [/^Zoom in$/, /^Fit$/, /^Layer/, /^Movable drawing of/];
        const positions = wanted.map((pattern) => position(pattern));
        assert.ok(
          positions.every((at, i) => at >= 0 && (i === 0 || at > positions[i - 1])),
          `focus order: ${order.join(" | ")}`,
        );

        const view = () =>
          page.evaluate(() => {
            const viewport = document.querySelector(".viewport");
            return { scale: Number(viewport.dataset.scale), transform: viewport.querySelector(".drawing").style.transform };
          });
        const fitted = await view();
        await page.press("+");
        assert.ok((await view()).scale > fitted.scale);
        const zoomed = await view();
        await page.press("ArrowLeft");
        assert.notEqual((await view()).transform, zoomed.transform);
        await page.press("0");
        assert.deepEqual(await view(), fitted);

        // Back to the first layer switch; Space turns its layer off.
        let layer = null;
        for (let i = 0; i < 20 && !layer; i++) {
          await page.press("Tab", ["Shift"]);
          layer = await page.evaluate(() => document.activeElement.closest(".layers") && document.activeElement.dataset.layer);
        }
        assert.ok(layer, "a layer switch is reached with Shift+Tab");
        await page.press("Space");
        const layers = await shownLayers(page, (await entry(page, 0)).images);
        assert.equal(layers[layer].hidden, true);
      } finally {
        await page.close();
      }
    });

    test("a listing dropped on the box converts; the wheel zooms, a drag pans and Fit shows the whole board", async () => {
      const page = await openPage();
      try {
        // A dropped file is a file on disk: it is taken from a file input of
        // the test's own, which the page does not listen to.
        await page.evaluate(() => {
          const source = document.createElement("input");
          source.type = "file";
          source.id = "drop-source";
          document.body.append(source);
        });
        await page.upload("#drop-source", [sample]);
        await page.evaluate(() => {
          const transfer = new DataTransfer();
          transfer.items.add(document.getElementById("drop-source").files[0]);
          const zone = document.getElementById("dropzone");
          for (const type of ["dragenter", "dragover", "drop"]) {
            zone.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
          }
        });
        await waitForResults(page, 1);
        await assertSameAsNative(page, 0, sample, ".");

        const view = () =>
          page.evaluate(() => {
            const viewport = document.querySelector(".viewport");
            return { scale: Number(viewport.dataset.scale), transform: viewport.querySelector(".drawing").style.transform };
          });
        await page.waitFor(() => document.querySelector(".viewport").dataset.scale);
        const fitted = await view();
        const centre = await page.evaluate(() => {
          const viewport = document.querySelector(".viewport");
          viewport.scrollIntoView({ block: "center" });
          const box = viewport.getBoundingClientRect();
          return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
        });
        await page.wheel(centre.x, centre.y, -300);
        await page.waitFor((scale) => Number(document.querySelector(".viewport").dataset.scale) > scale, [fitted.scale]);
        const zoomed = await view();
        await page.drag(centre, { x: centre.x + 80, y: centre.y + 40 }, 4);
        const dragged = await view();
        assert.equal(dragged.scale, zoomed.scale);
        const offset = (transform) => transform.match(/-?[\d.]+/g).map(Number);
        const [x0, y0] = offset(zoomed.transform);
        const [x1, y1] = offset(dragged.transform);
        assert.ok(Math.abs(x1 - x0 - 80) < 1 && Math.abs(y1 - y0 - 40) < 1, `${zoomed.transform} -> ${dragged.transform}`);
        await page.click(".preview-tools button:last-child");
        assert.deepEqual(await view(), fitted);
      } finally {
        await page.close();
      }
    });

    test("zoom in three times, then Fit: each step the same factor, Fit the whole drawing exactly", async () => {
      const page = await openPage();
      try {
        await choose(page, [sample]);
        await page.waitFor(() => document.querySelector(".viewport").dataset.scale);
        // The image's size on screen, the viewport's box and the drawing's proportions.
        const shown = () =>
          page.evaluate(() => {
            const viewport = document.querySelector(".viewport");
            const image = viewport.querySelector(".drawing").getBoundingClientRect();
            const box = viewport.getBoundingClientRect();
            return { width: image.width, height: image.height, boxWidth: box.width, boxHeight: box.height };
          });
        const [image] = (await entry(page, 0)).images;
        const [, , boxWidth, boxHeight] = /viewBox="([^"]*)"/
          .exec((await blobBytes(page, image.src)).toString("utf8"))[1]
          .split(" ")
          .map(Number);
        const near = (actual, expected, what) =>
          assert.ok(Math.abs(actual - expected) < 0.5, `${what}: ${actual} against ${expected}`);

        const fitted = await shown();
        for (let step = 1; step <= 3; step++) {
          await page.click(".preview-tools button:first-child");
          const zoomed = await shown();
          near(zoomed.width, fitted.width * 1.25 ** step, `width after ${step} zoom steps`);
          near(zoomed.height, fitted.height * 1.25 ** step, `height after ${step} zoom steps`);
        }
        await page.click(".preview-tools button:last-child");
        const again = await shown();
        near(again.width, fitted.width, "width fitted again");
        near(again.height, fitted.height, "height fitted again");
        // Fitted: the whole drawing in its own proportions, touching two sides.
        const fit = Math.min(fitted.boxWidth / boxWidth, fitted.boxHeight / boxHeight);
        near(fitted.width, boxWidth * fit, "fitted width");
        near(fitted.height, boxHeight * fit, "fitted height");
      } finally {
        await page.close();
      }
    });

    test("the drawing is fitted again when the window's size changes, unless it was zoomed; Fit undoes that", async () => {
      const page = await openPage();
      try {
        await choose(page, [sample]);
        await page.waitFor(() => document.querySelector(".viewport").dataset.scale);
        const first = await drawingView(page);
        assert.ok(isFitted(first), JSON.stringify(first));
        // The hint speaks of what a mouse and keyboard do.
        const hint = await page.evaluate(() => document.querySelector(".preview > .hint").textContent);
        assert.match(hint, /arrow keys/);
        assert.doesNotMatch(hint, /fingers/);

        const resized = async (width, oldBox) => {
          await page.setSize(width, 900);
          await page.waitFor((old) => document.querySelector(".viewport").getBoundingClientRect().width !== old, [oldBox.width]);
          await settled(page);
          return drawingView(page);
        };
        const narrow = await resized(600, first.box);
        assert.ok(isFitted(narrow), `fitted again: ${JSON.stringify(narrow)}`);

        // Zoomed: a new size leaves the drawing where the person put it.
        await page.click(".preview-tools button:first-child");
        const zoomed = await drawingView(page);
        assert.ok(zoomed.scale > narrow.scale);
        const wide = await resized(1100, narrow.box);
        assert.equal(wide.scale, zoomed.scale);
        assert.deepEqual(wide.offset, zoomed.offset);

        await page.click(".preview-tools button:last-child");
        const refitted = await resized(1280, wide.box);
        assert.ok(isFitted(refitted), `fitted after Fit and a new size: ${JSON.stringify(refitted)}`);
      } finally {
        await page.close();
      }
    });

    test("a finished listing is brought into view, focus on its file, a cancelled one's on its heading, never on the body", async () => {
      const big = await writeLargeListing(path.join(scratch, "big-to-cancel.txt"));
      const page = await openPage({ width: 1280, height: 900 });
      try {
        // The newest, chosen after another, is the one on screen, its whole drawing too.
        for (const count of [1, 2]) {
          await choose(page, [sample]);
          const index = count - 1;
          await page.waitFor((index) => document.querySelectorAll("li.result")[index].querySelector(".viewport")?.dataset.scale, [index]);
          const placed = await page.evaluate((index) => {
            const item = document.querySelectorAll("li.result")[index];
            return {
              focus: document.activeElement === item.querySelector("a.download"),
              top: item.getBoundingClientRect().top,
            };
          }, index);
          assert.ok(placed.focus, `focus on listing ${count}'s file`);
          const view = await drawingView(page, index);
          assert.ok(placed.top >= 0 && view.box.bottom <= view.innerHeight, `listing ${count} on screen: ${placed.top} to ${view.box.bottom}`);
        }

        // Cancel pressed with the keyboard: its button goes, focus goes to the listing's heading.
        await page.upload("#listings", [big]);
        await page.waitFor(() => {
          const progress = document.querySelector("li.result:last-child progress");
          return progress.value > 0 && progress.value < progress.max;
        });
        await page.evaluate(() => document.querySelector("li.result:last-child button.cancel").focus());
        await page.press("Enter");
        await waitForResults(page, 3);
        assert.equal((await entry(page, 2)).outcome, "cancelled");
        const focus = await page.evaluate(() => ({
          body: document.activeElement === document.body,
          heading: document.activeElement === document.querySelector("li.result:last-child .result-name"),
        }));
        assert.deepEqual(focus, { body: false, heading: true });
      } finally {
        await page.close();
      }
    });

    test("on a phone's screen: tap targets of 44 px, the newest preview wholly on screen, file names broken only after separators", async () => {
      const longName = "a-very-long-board-name_from-the-customer.revision-b.final-for-the-factory.txt";
      const long = path.join(scratch, longName);
      await writeFile(long, await readFile(sample));
      const page = await openPage({ width: 390, height: 844 });
      try {
        await choose(page, [long, failing]);
        await choose(page, [sample]);
        await page.waitFor(() => document.querySelector("li.result:last-child .viewport")?.dataset.scale);

        const small = await page.evaluate(() => {
          const targets = [...document.querySelectorAll("button, a[href], input, [tabindex]:not([tabindex='-1'])")];
          return targets
            .map((target) => {
              // A radio button or a check box is reached through its label.
              const shown = /^(radio|checkbox)$/.test(target.type) ? target.labels[0] : target;
              const { width, height } = shown.getBoundingClientRect();
              return { what: shown.textContent.trim() || target.outerHTML.slice(0, 60), width, height };
            })
            .filter(({ width, height }) => width > 0 && height > 0 && (width < 44 || height < 44));
        });
        assert.deepEqual(small, []);

        const view = await drawingView(page, 2);
        assert.ok(view.box.top >= 0 && view.box.bottom <= view.innerHeight, `the newest drawing on screen: ${JSON.stringify(view.box)}`);
        assert.ok(view.box.height <= view.innerHeight * 0.6 + 0.5, `a drawing of ${view.box.height}px in ${view.innerHeight}`);

        // A name that fits stays on one line; a longer one breaks after its separators.
        for (const selector of [".result-name", "a.download"]) {
          assert.deepEqual(await textLines(page, `li.result:last-child ${selector} .file-name`), [
            selector === ".result-name" ? "sample-board.txt" : "sample-board.pcb",
          ]);
          const lines = await textLines(page, `li.result:first-child ${selector} .file-name`);
          assert.ok(lines.length >= 2, `${selector}: ${lines.join(" | ")}`);
          assert.ok(lines.slice(0, -1).every((line) => /[-_.]$/.test(line)), `${selector}: ${lines.join(" | ")}`);
          assert.equal(lines.join(""), selector === ".result-name" ? longName : longName.replace(/\.txt$/, ".pcb"));
        }
      } finally {
        await page.close();
      }
    });

    test("while a 20 MB listing converts its progress is on screen, on a phone and on a desktop; done, it is brought into view", async () => {
      const big = path.join(scratch, "twenty-megabytes.txt");
      await writeFile(big, (await run(generateListing, ["20M"], { encoding: "buffer", maxBuffer: 64 << 20 })).stdout);
      for (const [width, height, before] of [[390, 844, []], [1280, 900, [sample, sample]]]) {
        const page = await openPage({ width, height });
        try {
          // On the desktop two finished listings above it push its row down.
          for (const listing of before) await choose(page, [listing]);
          // Checked in the page at each frame from before the choice, until a
          // report has come: a progress bar not covered by anything, as far
          // along as the listing's own. (Asked from here instead, the
          // driver's round trips on a loaded machine could miss the whole
          // conversion.)
          await page.evaluate(() => {
            const look = () => {
              const own = document.querySelector("li.result:last-child progress");
              if (!own || !(own.value > 0 && own.value < own.max)) {
                requestAnimationFrame(look);
                return;
              }
              const seen = [...document.querySelectorAll("progress")].filter((bar) => {
                const box = bar.getBoundingClientRect();
                const x = box.left + box.width / 2;
                const y = box.top + box.height / 2;
                return box.height > 0 && y >= 0 && y < window.innerHeight && document.elementFromPoint(x, y) === bar && bar.value === own.value;
              });
              window.progressSeen = { shown: seen.length > 0, scrollY: window.scrollY, rowTop: own.getBoundingClientRect().top };
            };
            requestAnimationFrame(look);
          });
          await page.upload("#listings", [big]);
          await page.waitFor(() => window.progressSeen);
          const seen = await page.evaluate(() => window.progressSeen);
          assert.ok(seen.shown, `${width}×${height}: no progress on screen while converting: ${JSON.stringify(seen)}`);
          await waitForResults(page, before.length + 1);
          const done = await page.evaluate(() => ({
            top: document.querySelector("li.result:last-child").getBoundingClientRect().top,
            bar: document.getElementById("now").hidden,
          }));
          assert.ok(done.top >= 0 && done.top < 100, `${width}×${height}: the finished listing at the top: ${done.top}`);
          assert.equal(done.bar, true, "no progress left once it is done");
        } finally {
          await page.close();
        }
      }
    });

    test("on a 390×844 touch screen a one-finger swipe that starts on the preview scrolls the page and leaves the drawing; the hint speaks of fingers", { skip: needs("touch", "touchScroll", "coarsePointer") }, async () => {
      const page = await openPage({ width: 390, height: 844, touch: true });
      try {
        await choose(page, [sample]);
        await page.waitFor(() => document.querySelector(".viewport").dataset.scale);
        await page.evaluate(() => document.querySelector(".viewport").scrollIntoView({ block: "center" }));
        const before = await drawingView(page);
        const x = before.box.x + before.box.width / 2;
        const y = before.box.y + before.box.height / 2;
        const frames = Array.from({ length: 13 }, (_, step) => [{ x, y: y - step * 20 }]);
        await page.touch(frames);
        await page
          .waitFor((from) => window.scrollY > from + 100, [before.scrollY], { timeout: 15000 })
          .catch(() => assert.fail("the swipe on the preview did not scroll the page"));
        const after = await drawingView(page);
        assert.equal(after.scale, before.scale);
        assert.deepEqual(after.offset, before.offset);
        assert.equal(after.pageZoom, 1);

        const hint = await page.evaluate(() => document.querySelector(".preview > .hint").textContent);
        assert.match(hint, /two fingers/);
        assert.doesNotMatch(hint, /arrow keys|wheel/);
      } finally {
        await page.close();
      }
    });

    test("two fingers on the preview: spread apart they zoom about their midpoint, moved together they pan; the page neither scrolls nor zooms", { skip: needs("touch") }, async () => {
      const page = await openPage({ width: 390, height: 844, touch: true });
      try {
        await choose(page, [sample]);
        await page.waitFor(() => document.querySelector(".viewport").dataset.scale);
        await page.evaluate(() => document.querySelector(".viewport").scrollIntoView({ block: "center" }));
        const before = await drawingView(page);
        const x = Math.round(before.box.x + before.box.width / 2);
        const y = Math.round(before.box.y + before.box.height / 2);
        // From 60 px apart to 180: three times the spread.
        await page.touch(Array.from({ length: 7 }, (_, step) => [{ x: x - 30 - step * 10, y }, { x: x + 30 + step * 10, y }]));
        await page.waitFor((scale) => Number(document.querySelector(".viewport").dataset.scale) > scale * 2, [before.scale]);
        const pinched = await drawingView(page);
        const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1, `${what}: ${actual} against ${expected}`);
        near(pinched.scale / before.scale, 3, "zoom");
        // The point of the drawing between the fingers stays between them.
        const midX = x - before.box.x;
        const midY = y - before.box.y;
        near(pinched.offset[0], midX - (midX - before.offset[0]) * (pinched.scale / before.scale), "x offset");
        near(pinched.offset[1], midY - (midY - before.offset[1]) * (pinched.scale / before.scale), "y offset");

        await page.touch(Array.from({ length: 5 }, (_, step) => [
          { x: x - 40 + step * 10, y: y + step * 5 },
          { x: x + 40 + step * 10, y: y + step * 5 },
        ]));
        await page.waitFor((offset) => document.querySelector(".viewport .drawing").style.transform.match(/-?[\d.]+(?:e-?\d+)?/g)[0] !== offset, [String(pinched.offset[0])]);
        const moved = await drawingView(page);
        near(moved.scale, pinched.scale, "scale while moving");
        near(moved.offset[0] - pinched.offset[0], 40, "moved across");
        near(moved.offset[1] - pinched.offset[1], 20, "moved down");

        assert.equal(moved.scrollY, before.scrollY);
        assert.equal(moved.pageZoom, 1);
      } finally {
        await page.close();
      }
    });

    test("a strict policy, installable, and after one visit it opens and converts offline, asking only its own origin", async () => {
      const own = await serveSite();
      const page = await engine.open({ init: [recordBlobs, watch] });
      try {
        await page.goto(own.url);
        const policy = await page.evaluate(
          () => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
        );
        for (const directive of [
          "default-src 'self'",
          "script-src 'self' 'wasm-unsafe-eval'",
          "img-src 'self' blob:",
          "worker-src 'self'",
          "connect-src 'self'",
          "object-src 'none'",
          "base-uri 'none'",
        ]) {
          assert.ok(policy.split(/\s*;\s*/).includes(directive), `policy lacks ${directive}`);
        }
        const html = await readFile(path.join(siteDir, "index.html"), "utf8");
        assert.doesNotMatch(html, /<script(?![^>]*\ssrc=)[^>]*>/, "no inline script");
        assert.doesNotMatch(html, /\sstyle=/, "no style attribute");

        // The service worker keeps the site once it is active; it serves the
        // page from the next load on (a page is never switched to it mid-way).
        const active = await page.evaluate(() =>
          Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 30000))]),
        );
        assert.ok(active, "the service worker became active");

        // Installable: the manifest the page links to names icons the site has.
        const linked = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
        const icons = (await (await fetch(linked)).json()).icons;
        assert.ok(icons.some((icon) => icon.sizes === "256x256" && icon.type === "image/png"));
        for (const icon of icons) {
          assert.equal((await fetch(new URL(icon.src, linked))).status, 200, icon.src);
        }
        if (can("devtools")) {
          // Chromium's own reading of it: no errors, nothing that stops an install.
          const session = await page.puppeteer.createCDPSession();
          const manifest = await session.send("Page.getAppManifest");
          assert.deepEqual(manifest.errors, []);
          // The test's context of its own counts as incognito, where nothing installs.
          const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
          assert.deepEqual(
            installabilityErrors.filter((error) => error.errorId !== "in-incognito"),
            [],
          );
        }
        // After that one visit, with nothing converted yet: the server gone and,
        // where the engine can be told so, the browser offline.
        if (can("offline")) await page.setOffline(true);
        await own.close();
        await page.reload();
        await choose(page, [sample]);
        await assertSameAsNative(page, 0, sample, ".");
        assert.deepEqual(await page.evaluate(() => window.policyViolations), []);

        // Classic WebDriver sees no requests: in WebKit only the server's log
        // speaks, and it cannot see a request to another origin.
        if (page.requests) {
          const foreign = page.requests.filter((url) => !url.startsWith(own.origin + "/") && !/^(blob|data):/.test(url));
          assert.deepEqual(foreign, []);
          assert.ok(page.requests.some((url) => /\/padloom-core\.wasm(\?|$)/.test(url)), "the requests were seen");
        }
      } finally {
        await page.close();
        await own.close();
      }
    });

    test("opened as a file, the page says at once that it must be served, and choosing a listing does not hide it", async () => {
      const sentence = () =>
        page.evaluate(() => {
          const note = document.getElementById("not-served");
          const { top, bottom, height } = note.getBoundingClientRect();
          return { text: note.textContent.replace(/\s+/g, " ").trim(), shown: height > 0 && top >= 0 && bottom <= window.innerHeight };
        });
      // Served, it is never shown.
      let page = await openPage({ width: 1280, height: 900 });
      try {
        assert.equal((await sentence()).shown, false);
      } finally {
        await page.close();
      }
      page = await engine.open({ width: 390, height: 844 });
      try {
        await page.goto(pathToFileURL(path.join(siteDir, "index.html")).href);
        const first = await sentence();
        assert.ok(first.shown, `the sentence on screen at once: ${JSON.stringify(first)}`);
        assert.match(first.text, /must be served by a web server/);
        assert.match(first.text, /run python3 -m http\.server --bind 127\.0\.0\.1 8000 in this folder and open http:\/\/127\.0\.0\.1:8000\//);
        assert.match(first.text, /workers from file:\/\//);
        await page.upload("#listings", [sample]);
        assert.ok((await sentence()).shown, "the sentence after a listing is chosen");
        assert.equal(await page.evaluate(() => document.querySelectorAll("li.result .download").length), 0);
      } finally {
        await page.close();
      }
    });

    // Firefox can only be shown light: WebDriver BiDi emulates no colour scheme.
    for (const scheme of ["light", "dark"]) {
      const skip = scheme === "dark" && needs("colorScheme");
      test(`no serious or critical accessibility violation (${scheme}), and nothing wider than a phone`, { skip }, async () => {
        const page = await openPage(can("colorScheme") ? { colorScheme: scheme } : {});
        try {
          assert.equal(
            await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches),
            scheme === "dark",
          );
          await choose(page, [sample, failing]);
          // The viewer with an element selected and the search's results open.
          await page.evaluate(() => document.querySelector(".search input").focus());
          for (const key of "sample") await page.press(key);
          await page.waitFor(() => document.querySelector(".search-results [role=option]"));
          await page.press("ArrowDown");
          await page.press("Enter");
          await page.waitFor(() => document.getElementById("inspector")?.dataset.kind === "text");
          // Run as the driver's own script, which the page's policy does not govern.
          await page.addScript(await readFile(axePath, "utf8"));
          const violations = await page.evaluate(async () => {
            const result = await window.axe.run(document);
            return result.violations
              .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
              .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(", ")}`);
          });
          assert.deepEqual(violations, []);
          // MiniBrowser's window cannot be made as narrow as a phone: WebKit is
          // held to its narrowest.
          const { width } = await page.setSize(360, 740);
          if (engineName !== "webkit") assert.equal(width, 360);
          const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
          assert.ok(overflow <= 0, `the page is ${overflow}px wider than a ${width}px screen`);
        } finally {
          await page.close();
        }
      });
    }

    test("a conversion with its preview on screen; the README's picture only when asked", async () => {
      const page = await openPage({ width: 1200, height: 900 });
      try {
        await choose(page, [sample]);
        await assertSameAsNative(page, 0, sample, ".");
        await page.waitFor(() => !document.querySelector(".drawing[aria-busy]"));
        const fullPage = engineName === "chromium";
        const png = await page.screenshot({ fullPage });
        assert.ok(png.subarray(0, 8).equals(Buffer.from("\x89PNG\r\n\x1a\n", "latin1")), "a PNG");
        const scale = await page.evaluate(() => window.devicePixelRatio);
        assert.equal(png.readUInt32BE(16), 1200 * scale, "as wide as the viewport");
        if (fullPage && updateScreenshots) await writeFile(screenshot, png);
        if (shotsDir) {
          await page.setSize(1280, 900);
          await settled(page);
          await writeFile(path.join(shotsDir, `${engineName}-desktop.png`), await page.screenshot());
        }
      } finally {
        await page.close();
      }
    });

    // Pictures to look at, not checked: the page on a phone once a listing is converted.
    test("a phone's picture, when asked for one", { skip: skipAll || (!shotsDir && "PADLOOM_SHOTS is not set") }, async () => {
      const page = await openPage({ width: 390, height: 844, touch: can("touch") });
      try {
        await choose(page, [sample]);
        await page.waitFor(() => document.querySelector(".drawing") && !document.querySelector(".drawing[aria-busy]"));
        await settled(page);
        await writeFile(path.join(shotsDir, `${engineName}-phone.png`), await page.screenshot());
        await page.evaluate(() => window.scrollTo(0, 0));
        await settled(page);
        await writeFile(path.join(shotsDir, `${engineName}-phone-top.png`), await page.screenshot());
      } finally {
        await page.close();
      }
    });
  });
}
