// The page's pipeline, in one engine: the file offered before its drawing,
// layer switches that only hide a picture, large and undrawable boards, many
// listings and their zip, a worker replaced after a failed start, and updates
// of the site that never mix two versions. chromium.test.mjs,
// firefox.test.mjs and webkit.test.mjs run it with the page's own tests.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { cp, mkdir, readFile, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { describe, test } from "node:test";
import { promisify } from "node:util";
import { inflateRawSync } from "node:zlib";
import {
  assembleSite,
  blobBytes,
  convertNatively,
  engineSuite,
  explainingResults,
  keptBy,
  nativeConvert,
  nativeRender,
  recordBlobs,
  repoRoot,
  siteDir,
} from "./harness.mjs";

const run = promisify(execFile);
const sample = path.join(repoRoot, "examples/sample-board.txt");
const failing = path.join(repoRoot, "tests/web/browser/fixtures/board.txt");
const headerOnly = path.join(repoRoot, "tests/data/header-only/listing.txt");
const generateListing = path.join(path.dirname(nativeConvert), "generate_listing");
// Checks a report (argv[2]) against the schema (argv[1]), as a script would.
const validateReport = `import json, sys, jsonschema
jsonschema.Draft202012Validator(json.load(open(sys.argv[1]))).validate(json.load(open(sys.argv[2])))`;

const types = new Map([
  [".html", "text/html; charset=utf-8"],
  [".js", "text/javascript; charset=utf-8"],
  [".css", "text/css; charset=utf-8"],
  [".wasm", "application/wasm"],
  [".svg", "image/svg+xml"],
  [".png", "image/png"],
  [".webmanifest", "application/manifest+json"],
]);

// A site server whose root can change and whose answers a test can spoil:
// answer(pathname) returns "down" to drop the connection, "stall" to never
// answer, a status to refuse, or nothing to serve the file.
async function serveRoot(root) {
  const server = createServer(async (request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const spoiled = served.answer?.(pathname);
    if (spoiled === "down") {
      request.socket.destroy();
      return;
    }
    if (spoiled === "stall") return;
    if (spoiled) {
      response.writeHead(spoiled).end();
      return;
    }
    const file = path.join(served.root, pathname.endsWith("/") ? `${pathname}index.html` : pathname);
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types.get(path.extname(file)) ?? "application/octet-stream", "Cache-Control": "no-cache" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  const served = { root, answer: null };
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.close = () =>
    new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    });
  return served;
}

// Kept from before the page's own scripts (in WebKit from its load, before
// any listing is chosen): every SVG parse or serialisation on its thread, the
// order in which a result's download link and its preview (or sentence)
// appear, and each uncaught error.
function watchPage() {
  window.pageErrors = [];
  window.addEventListener("error", (event) => window.pageErrors.push(`page error: ${event.message}`));
  window.addEventListener("unhandledrejection", (event) => window.pageErrors.push(`unhandled: ${event.reason}`));
  window.svgWork = 0;
  const parse = DOMParser.prototype.parseFromString;
  DOMParser.prototype.parseFromString = function (...args) {
    window.svgWork += 1;
    return parse.apply(this, args);
  };
  const serialise = XMLSerializer.prototype.serializeToString;
  XMLSerializer.prototype.serializeToString = function (...args) {
    window.svgWork += 1;
    return serialise.apply(this, args);
  };
  window.appeared = [];
  new MutationObserver(() => {
    for (const item of document.querySelectorAll("li.result")) {
      const name = item.querySelector(".result-name").textContent;
      for (const [what, selector] of [["link", "a[download]"], ["preview", ".preview, .no-drawing"]]) {
        const key = `${what} ${name}`;
        if (item.querySelector(selector) && !window.appeared.includes(key)) window.appeared.push(key);
      }
    }
  }).observe(document, { subtree: true, childList: true });
}

export async function choose(page, files) {
  const before = await page.evaluate(() => document.querySelectorAll("li.result").length);
  await page.upload("#listings", files);
  await explainingResults(page, () =>
    page.waitFor(
      (count) => {
        const items = [...document.querySelectorAll("li.result")];
        return items.length === count && items.every((item) => /converted|failed|cancelled/.test(item.dataset.outcome));
      },
      [before + files.length],
      { timeout: 150000 },
    ),
  );
}

// Waits for every converted result's preview or sentence.
export function drawingsDone(page) {
  return explainingResults(page, () =>
    page.waitFor(
      () =>
        [...document.querySelectorAll('li.result[data-outcome="converted"]')].every(
          (item) => item.querySelector(".preview, .no-drawing") && !item.querySelector(".drawing[aria-busy]"),
        ),
      [],
      { timeout: 150000 },
    ),
  );
}

// Run in a page before its own scripts: the object URLs it has made and not
// yet revoked, as strings (which hold no Blob), in window.liveUrls.
function watchUrls() {
  window.liveUrls = new Set();
  const create = URL.createObjectURL;
  const revoke = URL.revokeObjectURL;
  URL.createObjectURL = (blob) => {
    const url = create(blob);
    window.liveUrls.add(url);
    return url;
  };
  URL.revokeObjectURL = (url) => {
    window.liveUrls.delete(url);
    revoke(url);
  };
}

// The page's Blobs and Files of over 1 MB, as [kind, size], after a garbage
// collection (Chromium's DevTools protocol). Every handle is let go after,
// as the count's own array would keep them.
async function largeBlobs(page) {
  const session = await page.puppeteer.createCDPSession();
  try {
    await session.send("HeapProfiler.enable");
    await session.send("HeapProfiler.collectGarbage");
    const prototype = await page.puppeteer.evaluateHandle(() => Blob.prototype);
    const found = await page.puppeteer.queryObjects(prototype);
    const large = await found.evaluate((objects) =>
      objects.flatMap((object) => {
        // The prototypes themselves are among them, and have no size.
        try {
          return object.size > 1e6 ? [[object instanceof File ? "File" : "Blob", object.size]] : [];
        } catch {
          return [];
        }
      }),
    );
    await found.dispose();
    await prototype.dispose();
    return large;
  } finally {
    await session.detach();
  }
}

// Per layer of the native SVG: its number, in order.
function nativeLayers(svg) {
  return [...svg.matchAll(/<g class="layer" data-layer="([^"]+)">/g)].map((match) => match[1]);
}

// One layer of an SVG text alone, without the background, as its own document.
function layerAlone(svg, layer) {
  const head = svg.slice(0, svg.indexOf('<g class="layer"')).replace(/<rect[^>]*\/>\n/, "");
  const group = new RegExp(`<g class="layer" data-layer="${layer}">\n[^]*?\n</g>\n(?=<g class="layer"|</svg>)`).exec(svg)[0];
  return `${head}${group}</svg>\n`;
}

// A painted layer (a Blob the page made) against an SVG text of the native
// layer, both drawn by the page into canvases of the same size:
//  - painted, drawn: where each is painted on a coarse grid, for each of its
//    grid × grid cells whether any pixel in it is;
//  - holes, wrong: pixel by pixel, each pixel the layer's colour, the
//    background's (a drill hole) or bare, counted only where the SVG's drawing
//    has the same class all round a pixel (edges drawn a pixel apart do not
//    count): the hole pixels there, and the pixels the painted layer has
//    otherwise.
function compareLayer(page, pictureUrl, svgText, { grid, colour, background }) {
  return page.evaluate(
    async (pictureUrl, svgText, grid, colour, background) => {
      const load = (url) =>
        new Promise((resolve, reject) => {
          const image = new Image();
          image.onload = () => resolve(image);
          image.onerror = reject;
          image.src = url;
        });
      const painted = await load(pictureUrl);
      const { naturalWidth: width, naturalHeight: height } = painted;
      const drawn = await load(URL.createObjectURL(new Blob([svgText], { type: "image/svg+xml" })));
      const rgb = (hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
      const [ink, hole] = [rgb(colour), rgb(background)];
      const near = (pixels, i, [r, g, b]) => Math.abs(pixels[i] - r) + Math.abs(pixels[i + 1] - g) + Math.abs(pixels[i + 2] - b);
      // Each pixel's class (0 bare, 1 the layer's colour, 2 a hole) and the grid's cells.
      const read = (image) => {
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0, width, height);
        const pixels = context.getImageData(0, 0, width, height).data;
        const kind = new Uint8Array(width * height);
        const covered = new Array(grid * grid).fill(false);
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) {
            const i = y * width + x;
            if (pixels[i * 4 + 3] <= 128) continue;
            kind[i] = near(pixels, i * 4, ink) <= near(pixels, i * 4, hole) ? 1 : 2;
            covered[Math.floor((y * grid) / height) * grid + Math.floor((x * grid) / width)] = true;
          }
        }
        return { kind, covered };
      };
      const [mine, theirs] = [read(painted), read(drawn)];
      let holes = 0;
      let wrong = 0;
      for (let y = 1; y < height - 1; y++) {
        for (let x = 1; x < width - 1; x++) {
          const i = y * width + x;
          const kind = theirs.kind[i];
          let inside = true;
          for (let dy = -1; dy <= 1 && inside; dy++) {
            for (let dx = -1; dx <= 1; dx++) if (theirs.kind[i + dy * width + dx] !== kind) inside = false;
          }
          if (!inside) continue;
          if (kind === 2) holes += 1;
          if (mine.kind[i] !== kind) wrong += 1;
        }
      }
      return { painted: mine.covered, drawn: theirs.covered, holes, wrong };
    },
    pictureUrl,
    svgText,
    grid,
    colour,
    background,
  );
}

// The layer pictures of result `index`: number, type, hidden, src.
function layerPictures(page, index) {
  return page.evaluate((index) => {
    const item = document.querySelectorAll("li.result")[index];
    return [...item.querySelectorAll(".drawing img")].map((image) => ({
      layer: image.dataset.layer,
      type: window.blobsMade.get(image.src)?.type,
      hidden: image.hidden,
      src: image.src,
      width: image.naturalWidth,
      height: image.naturalHeight,
    }));
  }, index);
}

async function generated(scratch, size, name) {
  const file = path.join(scratch, name);
  const { stdout } = await run(generateListing, [size], { encoding: "buffer", maxBuffer: 64 << 20 });
  await writeFile(file, stdout);
  return file;
}

// CRC-32 of zip files, checked against the standard's own test value below.
function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return ~crc >>> 0;
}

// The entries of a zip, read from its central directory, each with its
// method and its data as it was before it was deflated.
function readZip(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  assert.ok(end >= 0, "no end of central directory");
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = [];
  for (let i = 0; i < count; i++) {
    assert.equal(zip.readUInt32LE(at), 0x02014b50);
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const packedSize = zip.readUInt32LE(at + 20);
    const size = zip.readUInt32LE(at + 24);
    const nameLength = zip.readUInt16LE(at + 28);
    const extra = zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.toString("utf8", at + 46, at + 46 + nameLength);
    assert.equal(zip.readUInt32LE(local), 0x04034b50);
    const dataStart = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const packed = zip.subarray(dataStart, dataStart + packedSize);
    assert.ok(method === 0 || method === 8, `${name}: method ${method}`);
    const data = method === 8 ? inflateRawSync(packed) : packed;
    assert.equal(data.length, size, `${name}: its size`);
    entries.push({ name, method, crc, data });
    at += 46 + nameLength + extra;
  }
  return entries;
}

// The zip as other programs read it: unzip -t and Python's zipfile check
// every CRC-32 and size; Python gives the names.
async function zipReadElsewhere(zip, folder) {
  await mkdir(folder, { recursive: true });
  const file = path.join(folder, "padloom-files.zip");
  await writeFile(file, zip);
  const { stdout } = await run("unzip", ["-t", file]);
  assert.match(stdout, /No errors detected/);
  const python = "import json, sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\nprint(json.dumps(z.namelist()))";
  return JSON.parse((await run("python3", ["-c", python, file])).stdout);
}

// The "Download all" link's address once the zip of `count` files is made.
async function zipOffered(page, count) {
  await page.waitFor(
    (count) => {
      const link = document.getElementById("download-all");
      return !link.closest("p").hidden && !link.hasAttribute("aria-busy") && link.textContent === `Download all ${count} files as one zip`;
    },
    [count],
  );
  return page.evaluate(() => document.getElementById("download-all").href);
}

// Whether Windows can create a file of this name: none of its refused
// characters, no dot or blank at the end, no device's name before the first dot.
function windowsCanCreate(name) {
  const devices = ["CON", "PRN", "AUX", "NUL", ...[1, 2, 3, 4, 5, 6, 7, 8, 9].flatMap((n) => [`COM${n}`, `LPT${n}`])];
  return (
    name.length > 0 &&
    ![...name].some((c) => '\\/:*?"<>|'.includes(c) || c.charCodeAt(0) < 0x20) &&
    !/[. ]$/.test(name) &&
    !devices.includes(name.split(".")[0].trimEnd().toUpperCase())
  );
}

// A site assembled as the build assembles it, marked as version `mark` in
// every file that runs, so with an identity of its own. With `note`, sw.js
// alone differs from version `mark`'s: it ends with that comment.
async function markedSite(scratch, mark, { note } = {}) {
  const name = note ? `${mark}-noted` : mark;
  const source = path.join(scratch, `source-${name}`);
  const core = path.join(scratch, `core-${name}`, "padloom-core.js");
  await cp(path.join(repoRoot, "app/web/site"), source, { recursive: true });
  await mkdir(path.dirname(core), { recursive: true });
  await cp(path.join(siteDir, "padloom-core.js"), core);
  const append = async (file, text) => writeFile(file, (await readFile(file, "utf8")) + text);
  await append(path.join(source, "main.js"), `\ndocument.documentElement.dataset.build = "${mark}";\n`);
  await append(path.join(source, "worker.js"), `\nself.padloomBuild = "${mark}";\n`);
  await append(core, `\nself.padloomCoreBuild = "${mark}";\n`);
  if (note) await append(path.join(source, "sw.js"), `\n// ${note}\n`);
  const root = path.join(scratch, `site-${name}`);
  await assembleSite(root, { source, coreJs: core });
  return root;
}

// In the page: asks its registration to look for a new version and waits for
// that version's install to end: "installed", or "redundant" when it failed.
function installOutcome(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve) => registration.addEventListener("updatefound", () => resolve(registration.installing), { once: true }));
    const pending = registration.installing;
    await registration.update().catch(() => {});
    const worker = pending ?? (await found);
    return new Promise((resolve) => {
      const ended = () => ["installed", "activated", "redundant"].includes(worker.state) && resolve(worker.state);
      worker.addEventListener("statechange", ended);
      ended();
    });
  });
}

// The page's caches of site versions, each with the names of what it keeps.
function keptCaches(page) {
  return page.evaluate(async () => {
    const kept = {};
    for (const name of (await caches.keys()).filter((name) => name.startsWith("padloom-site-")).sort()) {
      const cache = await caches.open(name);
      kept[name] = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    }
    return kept;
  });
}

// The versions that run now: the page's, and each of its two workers' and
// their cores'. Workers of the document before a reload may still be listed
// for a moment; only those started after this document began count.
async function versionsRunning(page) {
  await page.waitFor(() => document.documentElement.dataset.build);
  const { began, build } = await page.evaluate(() => ({
    began: performance.timeOrigin,
    build: document.documentElement.dataset.build,
  }));
  const deadline = Date.now() + 60000;
  for (;;) {
    const current = [];
    const answers = await page.inWorkers(async () => {
      for (let i = 0; i < 500 && !(self.padloomBuild && self.padloomCoreBuild); i++) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return { began: performance.timeOrigin, marks: [self.padloomBuild, self.padloomCoreBuild] };
    });
    for (const answer of answers) {
      if (answer && answer.began >= began) current.push(...answer.marks);
    }
    if (current.length >= 4) return [...new Set([build, ...current])];
    assert.ok(Date.now() < deadline, "the page's two workers did not start");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A second tab beside `page`, in its browser context (so with its service
// worker and caches), with the calls versionsRunning and choose make:
// Chromium's, through puppeteer.
async function tabBeside(page, init) {
  const tab = await page.puppeteer.browserContext().newPage();
  await tab.setViewport({ width: 1280, height: 900 });
  await tab.evaluateOnNewDocument(init.map((fn) => `(${fn})();`).join("\n"));
  return {
    puppeteer: tab,
    goto: (url) => tab.goto(url, { waitUntil: "load" }),
    evaluate: (fn, ...args) => tab.evaluate(fn, ...args),
    waitFor: async (fn, args = [], { timeout = 60000 } = {}) => {
      await tab.waitForFunction(fn, { timeout, polling: 50 }, ...args);
    },
    // A tab behind another draws no frames, and a click waits for one.
    click: async (selector) => {
      await tab.bringToFront();
      await tab.click(selector);
    },
    // In front too while it converts: a tab behind another polls slowly.
    upload: async (selector, files) => {
      await tab.bringToFront();
      await (await tab.$(selector)).uploadFile(...files);
    },
    inWorkers: (fn) => Promise.all(tab.workers().map((worker) => worker.evaluate(fn).catch(() => null))),
    close: () => tab.close(),
  };
}

// Until the page's document is a new one, loaded (after a reload it started
// itself). If it never is, the error says where the page and its service
// workers stand.
async function reloaded(page, before) {
  try {
    await page.waitFor((before) => performance.timeOrigin > before && document.readyState === "complete", [before]);
  } catch (error) {
    const state = await page
      .evaluate(async (before) => {
        const registration = await navigator.serviceWorker.getRegistration();
        return {
          newDocument: performance.timeOrigin > before,
          readyState: document.readyState,
          controller: navigator.serviceWorker.controller?.state ?? null,
          workers: ["installing", "waiting", "active"].map((role) => `${role}: ${registration?.[role]?.state ?? "none"}`),
          noticeShown: !document.getElementById("update").hidden,
        };
      }, before)
      .catch((why) => `not readable: ${why}`);
    error.message += `; the page: ${JSON.stringify(state)}`;
    throw error;
  }
}

export function describePipeline(engineName) {
  let site;
  let engine;
  let scratch;
  const { skipAll, can, needs } = engineSuite(engineName, {
    serve: () => serveRoot(siteDir),
    ready: (held) => ({ site, engine, scratch } = held),
  });

  async function openPage(url = site.url) {
    const page = await engine.open({ init: [recordBlobs, watchPage] });
    await page.goto(url);
    return page;
  }

  const pageErrors = (page) => page.evaluate(() => window.pageErrors);

  describe(`the page's pipeline in ${engineName}`, { skip: skipAll }, () => {
    test("the file is offered before its preview; a layer switch hides one picture and parses nothing", async () => {
      const page = await openPage();
      try {
        await choose(page, [sample]);
        await drawingsDone(page);
        assert.deepEqual(await page.evaluate(() => window.appeared), ["link sample-board.txt", "preview sample-board.txt"]);
        // The small board's layers as SVG, one document per layer, as the native renderer draws them.
        const native = await convertNatively(sample, ".");
        const svg = await nativeRender(native.bytes);
        const pictures = await layerPictures(page, 0);
        assert.deepEqual(pictures.map((picture) => picture.layer), nativeLayers(svg));
        for (const picture of pictures) {
          assert.equal(picture.type, "image/svg+xml");
          const layerSvg = (await blobBytes(page, picture.src)).toString("utf8");
          assert.deepEqual(nativeLayers(layerSvg), [picture.layer]);
          const group = new RegExp(`<g class="layer" data-layer="${picture.layer}">\\n[^]*?\\n</g>\\n(?=<g class="layer"|</svg>)`);
          assert.equal(group.exec(layerSvg)?.[0], group.exec(svg)?.[0], `layer ${picture.layer} as the native renderer draws it`);
        }

        const made = await page.evaluate(() => window.blobsMade.size);
        const layer = pictures[0].layer;
        await page.click(`li.result .layers input[data-layer="${layer}"]`);
        const switched = await layerPictures(page, 0);
        assert.deepEqual(
          switched.map((picture) => [picture.layer, picture.hidden, picture.src]),
          pictures.map((picture) => [picture.layer, picture.layer === layer, picture.src]),
        );
        await page.click(`li.result .layers input[data-layer="${layer}"]`);
        assert.ok((await layerPictures(page, 0)).every((picture) => !picture.hidden));
        assert.equal(await page.evaluate(() => window.svgWork), 0, "the page parsed or serialised an SVG");
        assert.equal(await page.evaluate(() => window.blobsMade.size), made, "a switch made new pictures");
        assert.deepEqual(await pageErrors(page), []);
      } finally {
        await page.close();
      }
    });

    test("a large board's layers are painted in the worker; boards with nothing to draw or too wide get a sentence", async () => {
      const large = await generated(scratch, "400K", "large.txt");
      const wide = path.join(scratch, "wide.txt");
      await writeFile(wide, "Wide board\r\nBEGIN\r\nLinie\t16\t2\t0\tGND\t0\t0\t900000000\t0\t508\t\r\n");
      const page = await openPage();
      try {
        await choose(page, [large, headerOnly, wide]);
        await drawingsDone(page);
        const native = await convertNatively(large, ".");
        const svg = await nativeRender(native.bytes);
        assert.ok(svg.split("\n").length > 5000, "the generated board is a large one");
        const pictures = await layerPictures(page, 0);
        assert.deepEqual(pictures.map((picture) => picture.layer), nativeLayers(svg));
        const [width, height] = /viewBox="[^ ]+ [^ ]+ ([^ ]+) ([^"]+)"/.exec(svg).slice(1).map(Number);
        const background = /<rect [^>]*fill="(#[0-9a-f]{6})"/.exec(svg)[1];
        for (const picture of pictures) {
          assert.equal(picture.type, "image/png");
          assert.equal(Math.max(picture.width, picture.height), 2048);
          assert.ok(Math.abs(picture.width / picture.height - width / height) < 0.01, "the drawing's proportions");
          const colour = new RegExp(`data-layer="${picture.layer}">[^]*? (?:fill|stroke)="(#[0-9a-f]{6})"`).exec(svg)[1];
          const { painted, drawn, holes, wrong } = await compareLayer(page, picture.src, layerAlone(svg, picture.layer), {
            grid: 32, colour, background,
          });
          // Painted where the browser draws the native layer: on a 32 by 32 grid,
          // the cells with paint differ at most at a few edges.
          const differing = painted.filter((cell, i) => cell !== drawn[i]).length;
          const covered = drawn.filter(Boolean).length;
          assert.ok(covered > 50, `layer ${picture.layer} draws across the board`);
          assert.ok(differing <= covered / 50, `layer ${picture.layer}: ${differing} of ${covered} cells differ`);
          // The pads' layer, which has no text (drawn in whatever font the
          // machine has): a pad over an earlier pad's drill hole covers it, as
          // in the native picture, though the layer is painted out of order.
          if (picture.layer === "34") {
            assert.ok(holes > 1000, `the board has drill holes: ${holes} pixels`);
            assert.ok(wrong <= holes / 100, `pads' layer: ${wrong} pixels differ, against ${holes} of holes`);
          }
        }
        const sentences = await page.evaluate(() =>
          [...document.querySelectorAll("li.result .no-drawing")].map((note) => note.textContent),
        );
        assert.equal(sentences.length, 2);
        assert.match(sentences[0], /nothing to draw/);
        assert.match(sentences[1], /spans too far/);
        assert.equal(await page.evaluate(() => document.querySelectorAll("li.result .viewport").length), 1, "no empty box");
        assert.equal(await page.evaluate(() => window.svgWork), 0);
        assert.deepEqual(await pageErrors(page), []);
      } finally {
        await page.close();
      }
    });

    // WebKit paints an OffscreenCanvas only when it is read, and keeps every
    // path's mask until then; the page's workers share the page's process.
    // Painting a 20 MB board took that process past 6 GB, where a phone or a
    // Mac ends the tab.
    test("a 20 MB board is converted, drawn and zoomed in ten steps with the page's process under 3 GB", { skip: needs("pageMemory") }, async () => {
      const big = await generated(scratch, "20M", "twenty-megabytes.txt");
      const page = await openPage();
      try {
        await choose(page, [big]);
        await drawingsDone(page);
        const pictures = await layerPictures(page, 0);
        assert.deepEqual(pictures.map((picture) => picture.type), ["image/png", "image/png", "image/png", "image/png"]);
        // Each step's view drawn anew by the view's worker, in the same process.
        const fitted = await page.evaluate(() => {
          const viewport = document.querySelector("li.result .viewport");
          viewport.focus();
          return Number(viewport.dataset.scale);
        });
        for (let step = 1; step <= 10; step++) {
          await page.press("+");
          await page.waitFor(
            (least) => {
              const viewport = document.querySelector("li.result .viewport");
              // Drawn anew, or the pictures fine enough still.
              return Number(viewport.dataset.scale) >= least && ["sharp", "pictures"].includes(viewport.dataset.sharp);
            },
            [fitted * 1.25 ** step * 0.999],
          );
        }
        const peak = await page.memoryPeak();
        assert.ok(peak < 3 * 2 ** 30, `the page's process held ${(peak / 2 ** 30).toFixed(2)} GB`);
      } finally {
        await page.close();
      }
    });

    test("twenty listings give twenty links, one zip of them all, and a summary naming the one that failed", async () => {
      assert.equal(crc32(Buffer.from("123456789")), 0xcbf43926);
      const listings = [];
      for (let i = 1; i <= 19; i++) {
        const file = path.join(scratch, `board-${i}.txt`);
        await cp(sample, file);
        listings.push(file);
      }
      // Two listings of one name: their files keep apart in the zip.
      await mkdir(path.join(scratch, "again"), { recursive: true });
      const again = path.join(scratch, "again/board-1.txt");
      await cp(sample, again);
      // A file of several 1 MB Blobs: its CRC-32 runs on across them.
      const large = await generated(scratch, "2M", "large-board.txt");
      listings.push(again, large, failing);
      const page = await openPage();
      try {
        await choose(page, listings);
        const links = await page.evaluate(() =>
          [...document.querySelectorAll("li.result a[download]:not(#download-all)")].map((link) => ({
            name: link.getAttribute("download"),
            href: link.href,
          })),
        );
        assert.equal(links.length, 21);
        await zipOffered(page, 21);
        const all = await page.evaluate(() => {
          const link = document.getElementById("download-all");
          return { name: link.download, href: link.href, shown: !link.closest("p").hidden };
        });
        assert.ok(all.shown);
        assert.equal(all.name, "padloom-files.zip");
        const entries = readZip(await blobBytes(page, all.href));
        const expected = links.map((link) => link.name);
        assert.equal(expected[19], "board-1.pcb");
        expected[19] = "board-1 (2).pcb";
        assert.deepEqual(entries.map((entry) => entry.name), expected);
        const native = await convertNatively(sample, ".");
        const nativeLarge = await convertNatively(large, ".");
        assert.ok(nativeLarge.bytes.length > 1 << 20);
        for (const entry of entries) {
          assert.equal(entry.method, 8, `${entry.name}: deflated`);
          assert.equal(entry.crc, crc32(entry.data), `${entry.name}: CRC-32`);
          const bytes = entry.name === "large-board.pcb" ? nativeLarge.bytes : native.bytes;
          assert.ok(entry.data.equals(bytes), `${entry.name}: the native bytes`);
        }
        assert.deepEqual(await zipReadElsewhere(await blobBytes(page, all.href), path.join(scratch, "twenty-zip")), expected);
        const summary = await page.evaluate(() => document.getElementById("batch").textContent);
        assert.equal(summary, "21 of 22 listings converted. Not converted: board.txt.");

        // Cleared, nothing is left to bundle.
        await page.click("#clear");
        assert.equal(await page.evaluate(() => document.getElementById("download-all").closest("p").hidden), true);
      } finally {
        await page.close();
      }
    });

    test("a batch of two offers padloom-report.json: valid against the schema, its counts padloom-convert's", async () => {
      const page = await openPage();
      try {
        await choose(page, [sample, failing]);
        await page.waitFor(() => !document.getElementById("download-report").closest("p").hidden, [], { timeout: 10000 });
        const link = await page.evaluate(() => {
          const link = document.getElementById("download-report");
          return { name: link.download, href: link.href };
        });
        assert.equal(link.name, "padloom-report.json");
        const bytes = await blobBytes(page, link.href);
        const reportFile = path.join(scratch, "page-report.json");
        await writeFile(reportFile, bytes);
        await run("python3", ["-c", validateReport, path.join(repoRoot, "docs/report.schema.json"), reportFile]);
        const report = JSON.parse(bytes.toString("utf8"));

        // The native tool's report of the same two listings, as a batch.
        const native = path.join(scratch, "native-report");
        await mkdir(native, { recursive: true });
        await run(nativeConvert, ["-q", `--report=${native}/report.json`, "-o", native, sample, failing]).catch((error) => {
          assert.equal(error.code, 1, error.stderr);
        });
        const expected = JSON.parse(await readFile(path.join(native, "report.json"), "utf8"));
        assert.deepEqual([report.program, report.status, report.schemaVersion], ["padloom-page", 1, expected.schemaVersion]);
        assert.equal(report.version, expected.version);
        const shown = (entry) => ({
          source: path.basename(entry.source),
          destination: path.basename(entry.destination),
          outcome: entry.outcome,
          status: entry.status,
          // The page tells a conversion as the core does; padloom-convert -o
          // puts the name before it.
          message: entry.outcome === "converted" ? null : entry.message.replace(/^padloom-convert: [^:]*\//, ""),
          failure: entry.failure,
          counts: entry.counts,
          bytesWritten: entry.bytesWritten,
        });
        assert.deepEqual(report.entries.map(shown), expected.entries.map(shown));
        assert.deepEqual(report.entries.map((entry) => [entry.source, entry.destination]), [
          ["sample-board.txt", "sample-board.pcb"],
          ["board.txt", "board.pcb"],
        ]);
        assert.deepEqual(report.entries.map((entry) => entry.outcome), ["converted", "failed"]);
        assert.equal(report.entries[0].message, "File has been converted.");

        // Cleared, no report is left to offer.
        await page.click("#clear");
        assert.equal(await page.evaluate(() => document.getElementById("download-report").closest("p").hidden), true);
      } finally {
        await page.close();
      }
    });

    test("Board.txt, board.txt and a\\b.txt: the zip's names differ ignoring case and hold no \\", async () => {
      const folder = path.join(scratch, "cased");
      await mkdir(folder, { recursive: true });
      const listings = ["Board.txt", "board.txt", "a\\b.txt"].map((name) => path.join(folder, name));
      for (const listing of listings) await cp(sample, listing);
      const page = await openPage();
      try {
        await choose(page, listings);
        const links = await page.evaluate(() =>
          [...document.querySelectorAll("li.result a[download]:not(#download-all)")].map((link) => link.getAttribute("download")),
        );
        assert.equal(links.length, 3);
        const entries = readZip(await blobBytes(page, await zipOffered(page, 3)));
        const names = entries.map((entry) => entry.name);
        assert.deepEqual(names, ["Board.pcb", "board (2).pcb", "a_b.pcb"]);
        assert.equal(new Set(names.map((name) => name.toLowerCase())).size, 3, names.join(", "));
        const native = await convertNatively(sample, ".");
        for (const entry of entries) assert.ok(entry.data.equals(native.bytes), `${entry.name}: the native bytes`);
      } finally {
        await page.close();
      }
    });

    test("nine listings whose names Windows refuses give a zip of nine names it can create, at most half their size", async () => {
      const folder = path.join(scratch, "refused");
      await mkdir(folder, { recursive: true });
      const chosen = ["rev:2", "a?", "CON", "nul", "b<c>", "pipe|d", "star*", 'q"e', "dots.."];
      assert.deepEqual(chosen.filter(windowsCanCreate), [], "the check refuses each name as chosen");
      const listings = chosen.map((name) => path.join(folder, name));
      for (const listing of listings) await cp(sample, listing);
      const page = await openPage();
      try {
        await choose(page, listings);
        const zip = await blobBytes(page, await zipOffered(page, 9));
        const entries = readZip(zip);
        const names = entries.map((entry) => entry.name);
        assert.deepEqual(names, ["rev_2.pcb", "a_.pcb", "CON_.pcb", "nul_.pcb", "b_c_.pcb", "pipe_d.pcb", "star_.pcb", "q_e.pcb", "dots..pcb"]);
        assert.deepEqual(names.filter((name) => !windowsCanCreate(name)), []);
        assert.equal(new Set(names.map((name) => name.toLowerCase())).size, 9, names.join(", "));
        const native = await convertNatively(sample, ".");
        for (const entry of entries) {
          assert.ok(entry.data.equals(native.bytes), `${entry.name}: the native bytes`);
          assert.equal(entry.crc, crc32(entry.data), `${entry.name}: CRC-32`);
        }
        const inside = entries.reduce((sum, entry) => sum + entry.data.length, 0);
        assert.ok(zip.length * 2 <= inside, `the zip has ${zip.length} bytes for ${inside}`);
        assert.deepEqual(await zipReadElsewhere(zip, path.join(scratch, "refused-zip")), names);
      } finally {
        await page.close();
      }
    });

    test(
      "Clear finished lets go of a 20 MB listing: no File or Blob of over 1 MB left after a garbage collection, every URL revoked",
      { skip: needs("devtools") },
      async () => {
        const big = await generated(scratch, "20M", "twenty-megabytes.txt");
        // No recordBlobs here: it keeps every Blob. Only the URLs' strings are kept.
        const page = await engine.open({ init: [watchUrls] });
        try {
          await page.goto(site.url);
          await choose(page, [big]);
          await drawingsDone(page);
          assert.equal(await page.evaluate(() => document.querySelector("li.result").dataset.outcome), "converted");
          const before = await largeBlobs(page);
          assert.ok(before.some(([kind]) => kind === "File"), `the count sees the listing: ${JSON.stringify(before)}`);
          assert.ok(before.some(([kind]) => kind === "Blob"), `the count sees its output: ${JSON.stringify(before)}`);
          await page.click("#clear");
          assert.deepEqual(await largeBlobs(page), []);
          assert.deepEqual(await page.evaluate(() => [...window.liveUrls]), []);
        } finally {
          await page.close();
        }
      },
    );

    test("a worker whose core failed to start is replaced, for the next listing and for its drawing", async () => {
      const own = await serveRoot(siteDir);
      own.answer = (pathname) => (pathname.endsWith(".wasm") ? 503 : null);
      const page = await openPage(own.url);
      try {
        await choose(page, [sample]);
        const message = await page.evaluate(() => document.querySelector("li.result .failure .message").textContent);
        assert.match(message, /^sample-board\.txt: the converter could not be started/);
        own.answer = null;
        await choose(page, [sample]);
        const second = await page.evaluate(() => {
          const item = document.querySelector("li.result:nth-child(2)");
          return { outcome: item.dataset.outcome, href: item.querySelector("a[download]")?.href };
        });
        assert.equal(second.outcome, "converted");
        assert.ok((await blobBytes(page, second.href)).equals((await convertNatively(sample, ".")).bytes));
        // The drawing worker started in the same spoiled moment: replaced too.
        await drawingsDone(page);
        assert.ok((await layerPictures(page, 1)).length > 0, "the listing is drawn");
      } finally {
        await page.close();
        await own.close();
      }
    });
  });

  describe(`updates of the site in ${engineName}`, { skip: skipAll }, () => {
    // The workers' own globals say which version runs in them.
    test(
      "a new version is kept whole and used only after the page's reload; none mixes with the old, online or offline",
      { skip: needs("workers", "offline") },
      async () => {
        const one = await markedSite(scratch, "v1");
        const two = await markedSite(scratch, "v2");
        const own = await serveRoot(one);
        const page = await openPage(own.url);
        const offline = async (yes) => {
          own.answer = yes ? () => "down" : null;
          await page.setOffline(yes);
        };
        const hidden = (id) => page.evaluate((id) => document.getElementById(id).hidden, id);
        const outcome = () => page.evaluate(() => document.querySelector("li.result").dataset.outcome);
        try {
          await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          await page.reload();
          assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
          assert.deepEqual(await versionsRunning(page), ["v1"]);

          own.root = two;
          await page.reload();
          await page.waitFor(() => !document.getElementById("update").hidden);
          assert.deepEqual(await versionsRunning(page), ["v1"], "the old version runs until the reload is asked for");
          await choose(page, [sample]);
          assert.equal(await outcome(), "converted");

          await offline(true);
          await page.reload();
          assert.deepEqual(await versionsRunning(page), ["v1"], "offline, the old version still");
          await page.waitFor(() => !document.getElementById("update").hidden);
          await offline(false);

          // The button reloads the page: wait for the new document's load.
          const before = await page.evaluate(() => performance.timeOrigin);
          await page.click("#update button");
          await page.waitFor(
            (before) => performance.timeOrigin > before && document.readyState === "complete",
            [before],
          );
          assert.deepEqual(await versionsRunning(page), ["v2"]);
          await offline(true);
          await page.reload();
          assert.deepEqual(await versionsRunning(page), ["v2"], "offline, the new version whole");
          await choose(page, [sample]);
          assert.equal(await outcome(), "converted");

          // A network that takes requests and never answers: the kept version still opens.
          await offline(false);
          own.answer = () => "stall";
          await page.reload();
          assert.deepEqual(await versionsRunning(page), ["v2"], "with the network stalled");
          assert.equal(await hidden("update"), true);
        } finally {
          await page.close();
          await own.close();
        }
      },
    );

    test(
      "an install that fails, with a listed file missing or of another version, keeps the running version whole, online and offline; the upload once whole is taken",
      // Where the page's workers cannot be asked, the page's own mark says
      // which version runs; where the browser cannot be put offline, the
      // server alone is gone.
      { skip: skipAll },
      async () => {
        const one = await markedSite(scratch, "whole-v1");
        // Only its service worker differs from version 1: still a version of its own.
        const noted = await markedSite(scratch, "whole-v1", { note: "only the service worker changed" });
        const two = await markedSite(scratch, "whole-v2");
        assert.notEqual((await keptBy(noted)).build, (await keptBy(one)).build);
        // An upload half done: version 2's files but version 1's main.js.
        const mixed = path.join(scratch, "site-whole-mixed");
        await cp(two, mixed, { recursive: true });
        await cp(path.join(one, "main.js"), path.join(mixed, "main.js"));
        const own = await serveRoot(one);
        const page = await openPage(own.url);
        // A version's cache as it must be: every file its sw.js lists.
        const whole = async (root) => {
          const { build, files } = await keptBy(root);
          return { [`padloom-site-${build}`]: Object.keys(files).map((name) => new URL(name, own.url).pathname).sort() };
        };
        const outcome = () => page.evaluate(() => document.querySelector("li.result:last-child").dataset.outcome);
        const running = async () => {
          if (can("workers")) return versionsRunning(page);
          await page.waitFor(() => document.documentElement.dataset.build);
          return [await page.evaluate(() => document.documentElement.dataset.build)];
        };
        const offline = async (yes) => {
          own.answer = yes ? () => "down" : null;
          if (can("offline")) await page.setOffline(yes);
        };
        try {
          await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          await page.reload();
          assert.deepEqual(await running(), ["whole-v1"]);
          const first = await whole(one);
          assert.deepEqual(await keptCaches(page), first);

          for (const [root, answer, what] of [
            [noted, (pathname) => (pathname === "/main.js" ? 404 : null), "main.js missing"],
            [mixed, null, "version 1's main.js beside version 2's sw.js"],
          ]) {
            own.root = root;
            own.answer = answer;
            assert.equal(await installOutcome(page), "redundant", `${what}: the install fails`);
            assert.deepEqual(await keptCaches(page), first, `${what}: the running version's files kept whole, no other's`);
            await offline(true);
            await page.reload();
            assert.deepEqual(await running(), ["whole-v1"], `${what}: offline, the running version opens`);
            await choose(page, [sample]);
            assert.equal(await outcome(), "converted", what);
            assert.equal(await page.evaluate(() => document.getElementById("update").hidden), true, `${what}: nothing offered`);
            await offline(false);
          }

          // The upload whole: the new version is kept and, when asked, used.
          own.root = two;
          own.answer = null;
          assert.equal(await installOutcome(page), "installed");
          await page.waitFor(() => !document.getElementById("update").hidden);
          assert.deepEqual(await keptCaches(page), { ...first, ...(await whole(two)) });
          const before = await page.evaluate(() => performance.timeOrigin);
          await page.click("#update button");
          await reloaded(page, before);
          assert.deepEqual(await running(), ["whole-v2"]);
          await choose(page, [sample]);
          assert.equal(await outcome(), "converted");
        } finally {
          await page.close();
          await own.close();
        }
      },
    );

    test(
      "two tabs of version 1, version 2 served, reload in one: the other runs version 1 whole, a cancel and a new conversion too, and its own reload brings version 2",
      { skip: needs("workers", "devtools") },
      async () => {
        const one = await markedSite(scratch, "tabs-v1");
        const two = await markedSite(scratch, "tabs-v2");
        const big = await generated(scratch, "20M", "tabs-large.txt");
        const own = await serveRoot(one);
        const first = await openPage(own.url);
        let second = null;
        const notice = (tab) => tab.waitFor(() => !document.getElementById("update").hidden);
        const kept = (tab) => tab.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith("padloom-site-")).sort());
        try {
          await first.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          await first.reload();
          second = await tabBeside(first, [recordBlobs, watchPage]);
          await second.goto(own.url);
          assert.ok(await second.evaluate(() => Boolean(navigator.serviceWorker.controller)));
          assert.deepEqual(await versionsRunning(second), ["tabs-v1"]);

          own.root = two;
          await first.reload();
          await notice(first);
          await notice(second);

          const before = await first.evaluate(() => performance.timeOrigin);
          await first.puppeteer.bringToFront();
          await first.click("#update button");
          await reloaded(first, before);
          assert.deepEqual(await versionsRunning(first), ["tabs-v2"]);
          // The second tab now hears from version 2's service worker, and
          // still runs version 1, its files kept for it.
          await second.waitFor(() => navigator.serviceWorker.controller?.state === "activated");
          assert.deepEqual(await versionsRunning(second), ["tabs-v1"]);

          // A cancel ends its converter's worker; the next listing starts a new one.
          await second.upload("#listings", [big]);
          await second.waitFor(() => {
            const progress = document.querySelector("li.result:last-child progress");
            return progress.value > 0 && progress.value < progress.max;
          });
          await second.click("li.result:last-child button.cancel");
          await choose(second, [sample]);
          const outcomes = await second.evaluate(() => [...document.querySelectorAll("li.result")].map((item) => item.dataset.outcome));
          assert.deepEqual(outcomes, ["cancelled", "converted"]);
          const { href } = await second.evaluate(() => ({ href: document.querySelector("li.result:last-child a[download]").href }));
          assert.ok((await blobBytes(second, href)).equals((await convertNatively(sample, ".")).bytes));
          assert.deepEqual(await versionsRunning(second), ["tabs-v1"], "no worker of version 2 under the version 1 page");
          assert.deepEqual(await pageErrors(second), []);
          assert.ok((await kept(second)).includes(`padloom-site-${(await keptBy(one)).build}`), "version 1's files are kept while a page runs it");

          // Its own notice still reloads it, into version 2.
          const secondBefore = await second.evaluate(() => performance.timeOrigin);
          await second.click("#update button");
          await reloaded(second, secondBefore);
          assert.deepEqual(await versionsRunning(second), ["tabs-v2"]);
          assert.equal(await second.evaluate(() => document.getElementById("update").hidden), true);
          // No page runs version 1 any more: its files go.
          await second.waitFor(
            async () => (await caches.keys()).filter((name) => name.startsWith("padloom-site-")).length === 1,
            [],
            { timeout: 60000 },
          );
          assert.deepEqual(await kept(second), [`padloom-site-${(await keptBy(two)).build}`]);
        } finally {
          await second?.close();
          await first.close();
          await own.close();
        }
      },
    );
  });
}
