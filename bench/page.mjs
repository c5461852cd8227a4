// The page's timings in headless Chromium, for bench/page: a generated listing
// chosen in the page, against the native conversion of the same listing.
//   node bench/page.mjs SITE_DIR CONVERT RENDER LISTING...
// For each listing: the native conversion and the native drawing of its file
// (each best of three), the time from choosing it until the download is
// offered, until its preview (or the sentence that there is none) is shown, the longest main-thread task from
// choosing it through one layer switch, and the time the switch took to show;
// then the viewer's: the time until elements can be selected, a search answered
// after its last key, a click answered in #inspector, and the longest
// main-thread task while searching and selecting. Last, ten wheel steps zoom in
// and a drag pans: the time from the last step until the view's own drawing is
// sharp for where it stopped, and the longest main-thread task while zooming and
// panning.
// BENCH_TASKS=1 also prints every long task: [ms after the choice, duration].
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/web/package.json"));
const puppeteer = require("puppeteer-core");
const { serveSite } = await import(path.join(here, "../tests/web/browser/harness.mjs"));

const [siteDir, convert, render, ...listings] = process.argv.slice(2);

function bestSeconds(program, args) {
  let best = Infinity;
  for (let i = 0; i < 3; i++) {
    const start = process.hrtime.bigint();
    execFileSync(program, args);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

// The native conversion's and the native drawing's seconds.
function nativeSeconds(listing) {
  const dir = mkdtempSync(path.join(tmpdir(), "padloom-page-bench-"));
  try {
    const pcb = path.join(dir, "out.pcb");
    const conversion = bestSeconds(convert, ["-q", listing, pcb]);
    const drawing = bestSeconds(render, [pcb, path.join(dir, "out.svg")]);
    return { conversion, drawing };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Set in the page before its own scripts run: every long task, and the moment
// the listing is chosen.
function watch() {
  window.bench = { longTasks: [], chosen: null };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.bench.longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });
  document.addEventListener("change", (event) => {
    if (event.target.id === "listings") window.bench.chosen = performance.now();
  }, true);
  for (const type of ["wheel", "pointermove"]) {
    document.addEventListener(type, () => (window.bench.lastStep = performance.now()), true);
  }
}

// In the page: ms from the last wheel or pointer step until the view's own
// drawing is sharp for the view as it is.
async function sharpAfterLastStep() {
  const viewport = document.querySelector("li.result .viewport");
  // A site whose view is never drawn anew has nothing to wait for.
  if (!viewport.querySelector("canvas.sharp")) return null;
  for (;;) {
    if (viewport.dataset.sharp === "sharp") return performance.now() - window.bench.lastStep;
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Ten wheel steps in at the view's middle, then a drag of ten steps.
async function zoomAndPan(page) {
  const centre = await page.evaluate(() => {
    const viewport = document.querySelector("li.result .viewport");
    viewport.scrollIntoView({ block: "center" });
    const box = viewport.getBoundingClientRect();
    window.bench.moving = performance.now();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  });
  await page.mouse.move(centre.x, centre.y);
  for (let step = 0; step < 10; step++) {
    await page.mouse.wheel({ deltaY: -150 });
    await sleep(30);
  }
  const zoomed = await page.evaluate(sharpAfterLastStep);
  await page.mouse.down();
  for (let step = 1; step <= 10; step++) {
    await page.mouse.move(centre.x + step * 15, centre.y + step * 8);
    await sleep(30);
  }
  await page.mouse.up();
  const panned = await page.evaluate(sharpAfterLastStep);
  await page.evaluate(nextFrame);
  const longest = await page.evaluate(() =>
    Math.max(0, ...window.bench.longTasks.filter((task) => task.start >= window.bench.moving).map((task) => task.duration)),
  );
  return { zoomed, panned, longest };
}

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

// The viewer on the shown preview: elements selectable after, a search for a
// text of the board answered after its last key (the results list changed),
// a click at the view's centre (where Enter on a result put that text)
// answered in #inspector, and the longest task meanwhile.
async function measureViewer(page) {
  const ready = await page.evaluate(async () => {
    for (;;) {
      if (document.querySelector(".preview[data-viewer=ready]")) return performance.now() - window.bench.chosen;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  });
  await page.evaluate(() => {
    const watched = (node, key) =>
      new MutationObserver(() => (window.bench[key] = performance.now())).observe(node, { childList: true, subtree: true, characterData: true });
    const input = document.querySelector(".search input");
    input.addEventListener("input", () => (window.bench.lastKey = performance.now()), true);
    document.addEventListener("pointerdown", () => (window.bench.pressed = performance.now()), true);
    watched(document.querySelector(".search"), "listed");
    watched(document.getElementById("inspector"), "inspected");
    window.bench.interaction = performance.now();
    input.focus();
  });
  // Typed, then answered: the time from the last key to the last change of
  // the results.
  const typed = async (text) => {
    await page.evaluate(() => {
      const input = document.querySelector(".search input");
      input.value = "";
      window.bench.listed = 0;
    });
    await page.keyboard.type(text, { delay: 30 });
    await page.waitForFunction(() => window.bench.listed > window.bench.lastKey, { timeout: 60000, polling: 20 });
    await new Promise((resolve) => setTimeout(resolve, 300));
    return page.evaluate(() => window.bench.listed - window.bench.lastKey);
  };
  // A text found nowhere: every name and the whole listing are looked through.
  const nowhere = await typed("zq#");
  const search = await typed("GND");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("inspector").dataset.kind, { timeout: 60000, polling: 20 });
  const centre = await page.evaluate(() => {
    const box = document.querySelector(".viewport").getBoundingClientRect();
    window.bench.inspected = 0;
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
  await page.mouse.click(centre.x, centre.y);
  await page.waitForFunction(() => window.bench.inspected > window.bench.pressed, { timeout: 60000, polling: 20 });
  await page.evaluate(nextFrame);
  const answered = await page.evaluate(() => ({
    click: window.bench.inspected - window.bench.pressed,
    kind: document.getElementById("inspector").dataset.kind ?? "nothing",
    longest: Math.max(0, ...window.bench.longTasks.filter((task) => task.start >= window.bench.interaction).map((task) => task.duration)),
  }));
  return { ready, search, nowhere, ...answered };
}

async function measure(browser, site, listing) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1280, height: 900 });
    await page.evaluateOnNewDocument(watch);
    await page.goto(site.url, { waitUntil: "load" });
    await (await page.$("#listings")).uploadFile(listing);
    // Polled in the page at each frame, so a frozen page shows as late.
    const offered = await page.evaluate(async () => {
      for (;;) {
        if (document.querySelector("li.result a[download]")) return performance.now() - window.bench.chosen;
        if (document.querySelector('li.result[data-outcome="failed"]')) throw new Error("the listing failed");
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    });
    const shown = await page.evaluate(async () => {
      for (;;) {
        const item = document.querySelector("li.result");
        const pictures = [...item.querySelectorAll(".viewport img, .viewport canvas")];
        const sentence = [...item.querySelectorAll(".result-detail > p.note")].find(
          (note) => !note.classList.contains("drawing-pending"),
        );
        const busy = item.querySelector(".drawing[aria-busy]");
        if (sentence || (!busy && pictures.length > 0 && pictures.every((picture) => picture.complete !== false))) {
          await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
          return { at: performance.now() - window.bench.chosen, preview: pictures.length > 0, sentence: sentence?.textContent };
        }
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    });
    let layerSwitch = null;
    if (shown.preview) {
      layerSwitch = await page.evaluate(async () => {
        const box = document.querySelector("li.result .layers input[type=checkbox]");
        const images = () => [...document.querySelectorAll("li.result .viewport img")].map((image) => image.src);
        const before = images().join();
        const start = performance.now();
        box.click();
        // Shown when the page's picture has changed and is loaded, at the next frame.
        for (;;) {
          const pictures = [...document.querySelectorAll("li.result .viewport :is(img, canvas)")];
          const changed =
            pictures.some((picture) => picture.hidden) || (images().join() !== before && pictures.every((p) => p.complete));
          if (changed) break;
          await new Promise((resolve) => setTimeout(resolve, 1));
        }
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        return performance.now() - start;
      });
    }
    await page.evaluate(nextFrame);
    const longest = await page.evaluate(() =>
      Math.max(0, ...window.bench.longTasks.filter((task) => task.start >= window.bench.chosen).map((task) => task.duration)),
    );
    const viewer = shown.preview ? await measureViewer(page) : null;
    let moving = null;
    if (shown.preview) {
      await page.evaluate(() => document.querySelector("li.result .layers input[type=checkbox]").click());
      moving = await zoomAndPan(page);
    }
    if (process.env.BENCH_TASKS) {
      const tasks = await page.evaluate(() =>
        window.bench.longTasks.map((task) => [Math.round(task.start - window.bench.chosen), Math.round(task.duration)]),
      );
      console.log(`long tasks ${JSON.stringify(tasks)}`);
    }
    return { offered, shown, layerSwitch, longest, viewer, moving };
  } finally {
    await context.close();
  }
}

const site = await serveSite(path.resolve(siteDir));
const profile = mkdtempSync(path.join(tmpdir(), "padloom-page-bench-profile-"));
const browser = await puppeteer.launch({
  executablePath: process.env.PADLOOM_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  userDataDir: profile,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run", "--disable-background-networking"],
  protocolTimeout: 600000,
});
try {
  for (const listing of listings) {
    const native = nativeSeconds(listing);
    const result = await measure(browser, site, listing);
    const ms = (value) => `${Math.round(value)} ms`;
    console.log(`== ${path.basename(listing)}`);
    const both = native.conversion + native.drawing;
    console.log(`native conversion        ${ms(native.conversion * 1000)}`);
    console.log(`native drawing           ${ms(native.drawing * 1000)}  (padloom-render of its file)`);
    console.log(`download offered after   ${ms(result.offered)}  (${(result.offered / 1000 / native.conversion).toFixed(1)}x native conversion; target at most 5x)`);
    console.log(
      `preview shown after      ${ms(result.shown.at)}  (${result.shown.preview ? "a drawing" : `no drawing: ${result.shown.sentence}`}; ` +
        `${(result.shown.at / 1000 / both).toFixed(1)}x native conversion and drawing; target at most 3x)`,
    );
    console.log(`layer switch shown after ${result.layerSwitch === null ? "n/a (no drawing)" : ms(result.layerSwitch)}  (target at most 100 ms)`);
    console.log(`longest main-thread task ${ms(result.longest)}  (target at most 250 ms)`);
    const viewer = result.viewer;
    if (viewer) {
      console.log(`selectable by            ${ms(viewer.ready)}  (from the choice, seen once the above are measured)`);
      console.log(`search answered after    ${ms(viewer.search)}  (a text of the board, after the last key; target at most 100 ms)`);
      console.log(`search answered after    ${ms(viewer.nowhere)}  (a text found nowhere, the whole listing looked through; target at most 100 ms)`);
      console.log(`click answered after     ${ms(viewer.click)}  (in #inspector, a ${viewer.kind}; target at most 100 ms)`);
      console.log(`longest task, viewer     ${ms(viewer.longest)}  (searching and selecting; target at most 50 ms)`);
    }
    if (result.moving) {
      const sharp = (value) => (value === null ? "n/a (never drawn anew)" : ms(value));
      console.log(`sharp after last zoom    ${sharp(result.moving.zoomed)}  (ten wheel steps in; target at most 250 ms)`);
      console.log(`sharp after last pan     ${sharp(result.moving.panned)}  (a drag of ten steps; target at most 250 ms)`);
      console.log(`longest task, moving     ${ms(result.moving.longest)}  (zooming and panning; target at most 50 ms)`);
    }
  }
} finally {
  await browser.close();
  await site.close();
  rmSync(profile, { recursive: true, force: true });
}
