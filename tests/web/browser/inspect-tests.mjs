// The board viewer around the preview, in one engine: a click or a tap
// selects what lies under it and the inspector leads it back to its listing
// line; the search, Measure, the view as SVG and PNG, a PCB ASCII file
// opened as it is, the keyboard and a phone's fingers.
// chromium.test.mjs, firefox.test.mjs and webkit.test.mjs run it in each engine.

import assert from "node:assert/strict";
import { copyFile, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { describe, test } from "node:test";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { blobBytes, convertNatively, engineSuite, explainingResults, nativeRender, nativeRenderer, recordBlobs, repoRoot } from "./harness.mjs";

const sample = path.join(repoRoot, "examples/sample-board.txt");
const samplePcb = path.join(repoRoot, "examples/sample-board.pcb");
// Pads A and B 500 mil apart, and a text "FIND ME".
const measureBoard = path.join(repoRoot, "tests/web/browser/fixtures/measure-board.txt");

function watch() {
  window.pageErrors = [];
  window.addEventListener("error", (event) => window.pageErrors.push(`page error: ${event.message}`));
  window.addEventListener("unhandledrejection", (event) => window.pageErrors.push(`unhandled: ${event.reason}`));
}

// The listing's line (from 1) that starts with `start`: its number and text.
async function listingLine(file, start) {
  const lines = (await readFile(file, "latin1")).split("\n").map((line) => line.replace(/\r$/, ""));
  const index = lines.findIndex((line) => line.startsWith(start));
  assert.ok(index >= 0, `${file} has no line starting ${start}`);
  return { number: index + 1, text: lines[index] };
}

// Chooses files and waits for each one's preview.
async function chooseAndView(page, files) {
  await page.upload("#listings", files);
  await explainingResults(page, () =>
    page.waitFor(
      (count) => {
        const items = [...document.querySelectorAll("li.result")];
        return items.length === count && items.every((item) => item.querySelector(".viewport[data-scale]") && !item.querySelector(".drawing[aria-busy]"));
      },
      [files.length],
      { timeout: 150000 },
    ),
  );
}

// The screen point of a point of the board (PCB ASCII mil, y up) in the
// first preview, the frame taken from the native picture's viewBox.
async function screenPoint(page, frame, x, y) {
  return page.evaluate(
    ([left, top, width, height], x, y) => {
      const drawing = document.querySelector(".viewport .drawing");
      const box = drawing.getBoundingClientRect();
      return {
        x: Math.round(box.left + ((x - left) / width) * box.width),
        y: Math.round(box.top + ((-y - top) / height) * box.height),
      };
    },
    frame,
    x,
    y,
  );
}

async function frameOf(listing) {
  const native = await convertNatively(listing, ".");
  const svg = await nativeRender(native.bytes);
  return { native, svg, frame: /viewBox="([^"]+)"/.exec(svg)[1].split(" ").map(Number) };
}

async function click(page, point) {
  await page.drag(point, point, 1);
}

function inspectorText(page) {
  return page.evaluate(() => document.getElementById("inspector")?.textContent ?? null);
}

async function waitForInspector(page, pattern) {
  try {
    await page.waitFor((source) => new RegExp(source).test(document.getElementById("inspector")?.textContent ?? ""), [pattern.source], { timeout: 20000 });
  } catch (error) {
    error.message += `\n#inspector: ${await inspectorText(page)}`;
    throw error;
  }
}

async function centreViewport(page) {
  await page.evaluate(() => document.querySelector(".viewport").scrollIntoView({ block: "center" }));
}

export function describeInspection(engineName) {
  let site;
  let engine;
  let scratch;
  const { skipAll, needs } = engineSuite(engineName, {
    ready: (held) => ({ site, engine, scratch } = held),
  });

  // The sample board with one more text on layer 21: `text` at (1000, 500) mil.
  async function sampleWithText(name, text) {
    const lines = (await readFile(sample, "latin1")).split("\n");
    const at = lines.findIndex((line) => line.startsWith("Text\t21\t10\t"));
    lines.splice(at + 1, 0, `Text\t21\t99\t0\tvector\t25400\t12700\t${text}\t1270\t8\t0\t0\t0\t0\t0\t0\t0\t`);
    const file = path.join(scratch, name);
    await writeFile(file, lines.join("\n"), "latin1");
    return file;
  }

  // Types into the first viewer's search and takes, with the arrows and
  // Enter, the first result whose text matches.
  async function searchAndTake(page, typed, pattern) {
    await page.evaluate(() => {
      const input = document.querySelector(".search input");
      input.value = "";
      input.focus();
    });
    for (const key of typed) await page.press(key);
    await page.waitFor((source) => [...document.querySelectorAll(".search-results [role=option]")].some((item) => new RegExp(source).test(item.textContent)), [pattern.source]);
    const n = await page.evaluate((source) => [...document.querySelectorAll(".search-results [role=option]")].findIndex((item) => new RegExp(source).test(item.textContent)), pattern.source);
    for (let i = 0; i <= n; i++) await page.press("ArrowDown");
    await page.press("Enter");
  }

  async function openPage(options = {}) {
    const page = await engine.open({ ...options, init: [recordBlobs, watch] });
    await page.goto(site.url);
    return page;
  }

  describe(`selecting and inspecting in ${engineName}`, { skip: skipAll }, () => {
    test("after Fit a click on a pad shows pad, its place in mil and its listing line; a click on nothing clears", async () => {
      const page = await openPage();
      try {
        const { frame } = await frameOf(sample);
        const line = await listingLine(sample, "Punkt\tH1\t");
        await chooseAndView(page, [sample]);
        await page.click(".preview-tools button:last-child");
        await centreViewport(page);
        // A pixel or two off the centre still hits the pad.
        const pad = await screenPoint(page, frame, 150, 150);
        await click(page, { x: pad.x + 2, y: pad.y - 1 });
        await waitForInspector(page, /line \d+/);
        const shown = await page.evaluate(() => {
          const inspector = document.getElementById("inspector");
          return { text: inspector.textContent, kind: inspector.dataset.kind, live: inspector.getAttribute("aria-live"), code: inspector.querySelector("code")?.textContent };
        });
        assert.equal(shown.kind, "pad");
        assert.equal(shown.live, "polite");
        assert.match(shown.text, /^pad /);
        assert.match(shown.text, /x 150 mil, y 150 mil \(3\.81 mm, 3\.81 mm\)/);
        assert.match(shown.text, /size125 × 125 mil/);
        assert.match(shown.text, new RegExp(`line ${line.number} `));
        assert.equal(shown.code, line.text);

        const corner = await screenPoint(page, frame, -100, 1600);
        await click(page, corner);
        await waitForInspector(page, /^Nothing selected/);
        assert.equal(await page.evaluate(() => document.querySelector(".overlay .highlight").getAttribute("visibility")), "hidden");

        // Seen from below the pad is on the other side, and a click there still finds it.
        await page.click('li.result button[data-look="below"]');
        const mirrored = await screenPoint(page, frame, 150, 150);
        const box = await page.evaluate(() => document.querySelector(".viewport .drawing").getBoundingClientRect().toJSON());
        await click(page, { x: Math.round(box.left + box.right - mirrored.x), y: mirrored.y });
        await waitForInspector(page, new RegExp(`line ${line.number} `));
        assert.match(await inspectorText(page), /x 150 mil, y 150 mil/);
        assert.deepEqual(await page.evaluate(() => window.pageErrors), []);
      } finally {
        await page.close();
      }
    });

    test("the search finds a text, a listing line and a pad as one types; arrows walk the results; Enter centres and selects", async () => {
      const page = await openPage();
      try {
        await chooseAndView(page, [sample]);
        await page.evaluate(() => document.querySelector(".search input").focus());
        for (const key of "sample") await page.press(key);
        await page.waitFor(() => document.querySelectorAll(".search-results [role=option]").length > 0);
        const listed = await page.evaluate(() => [...document.querySelectorAll(".search-results [role=option]")].map((item) => item.textContent));
        assert.ok(listed[0].startsWith("text “SAMPLE BOARD”"), listed.join(" | "));
        assert.ok(listed.some((text) => /^line \d+: Text\t21\t10\t0\tvector\t3810\t35560\tSAMPLE BOARD/.test(text)), listed.join(" | "));
        await page.press("ArrowDown");
        const active = await page.evaluate(() => {
          const input = document.querySelector(".search input");
          const item = document.getElementById(input.getAttribute("aria-activedescendant"));
          return { text: item?.textContent, selected: item?.getAttribute("aria-selected"), expanded: input.getAttribute("aria-expanded") };
        });
        assert.deepEqual(active, { text: listed[0], selected: "true", expanded: "true" });
        await page.press("Enter");
        await waitForInspector(page, /SAMPLE BOARD/);
        assert.match(await inspectorText(page), /^text “SAMPLE BOARD”.*stringSAMPLE BOARD/);

        // A listing line's text: the pad it made, centred in the view.
        const line = await listingLine(sample, "Punkt\tTP1\t");
        await page.evaluate(() => {
          const input = document.querySelector(".search input");
          input.value = "";
          input.focus();
        });
        for (const key of "TP1") await page.press(key);
        await page.waitFor(() => /^line /.test(document.querySelector(".search-results [role=option]")?.textContent ?? ""));
        await page.press("Enter");
        await waitForInspector(page, new RegExp(`line ${line.number} `));
        assert.match(await inspectorText(page), /^pad .*x 900 mil, y 750 mil/);
        const centred = await page.evaluate(() => {
          const viewport = document.querySelector(".viewport").getBoundingClientRect();
          const mark = document.querySelector(".overlay .highlight").getBoundingClientRect();
          return {
            dx: mark.left + mark.width / 2 - (viewport.left + viewport.width / 2),
            dy: mark.top + mark.height / 2 - (viewport.top + viewport.height / 2),
          };
        });
        assert.ok(Math.abs(centred.dx) < 2 && Math.abs(centred.dy) < 2, JSON.stringify(centred));

        // The keyboard on the view: Escape clears, Enter selects what lies at its centre.
        await page.evaluate(() => document.querySelector(".viewport").focus());
        await page.press("Escape");
        await waitForInspector(page, /^Nothing selected/);
        await page.press("Enter");
        await waitForInspector(page, new RegExp(`line ${line.number} `));
      } finally {
        await page.close();
      }
    });

    test("an arc is told by its start and its sweep", async () => {
      const page = await openPage();
      try {
        await chooseAndView(page, [sample]);
        // Torus 16 7 is FA 0 0 1500 750 150 270 0 in the file: from 270°, a quarter round.
        await searchAndTake(page, "torus", /^line \d+: Torus\t16\t7\t/);
        await waitForInspector(page, /^arc/);
        assert.match(await inspectorText(page), /anglesfrom 270°, sweep 90°width/);
      } finally {
        await page.close();
      }
    });

    test("a byte of 0x80..0x9F reads the same in a found text and in its found listing line", async () => {
      const page = await openPage();
      try {
        const listing = await sampleWithText("byte-0x80.txt", "AB\x80CD");
        await chooseAndView(page, [listing]);
        await page.evaluate(() => {
          const input = document.querySelector(".search input");
          input.value = "cd";
          input.dispatchEvent(new Event("input"));
        });
        await page.waitFor(() => document.querySelectorAll(".search-results [role=option]").length >= 2);
        const listed = await page.evaluate(() => [...document.querySelectorAll(".search-results [role=option]")].map((item) => item.textContent));
        assert.ok(listed.some((text) => /^text “AB\x80CD” on layer /.test(text)), listed.join(" | "));
        assert.ok(listed.some((text) => /^line \d+: Text\t21\t99\t.*\tAB\x80CD\t/.test(text)), listed.join(" | "));
      } finally {
        await page.close();
      }
    });

    test("hiding the selected text's layer lets it go; choosing it in the search again shows its layer", async () => {
      const page = await openPage();
      try {
        await chooseAndView(page, [sample]);
        await searchAndTake(page, "sample", /^text “SAMPLE BOARD”/);
        await waitForInspector(page, /^text “SAMPLE BOARD”/);
        const layer = /layer(\d+)/.exec(await inspectorText(page))[1];
        const switched = `.layers input[data-layer="${layer}"]`;
        await page.click(switched);
        await waitForInspector(page, /^Nothing selected/);
        assert.equal(await page.evaluate(() => document.querySelector(".overlay .highlight").getAttribute("visibility")), "hidden");
        await searchAndTake(page, "sample", /^text “SAMPLE BOARD”/);
        await waitForInspector(page, /^text “SAMPLE BOARD”/);
        assert.equal(await page.evaluate((s) => document.querySelector(s).checked, switched), true);
      } finally {
        await page.close();
      }
    });

    test("over the whole window the first Escape only leaves it, the second clears the selection", async () => {
      const page = await openPage();
      try {
        await chooseAndView(page, [sample]);
        await searchAndTake(page, "sample", /^text “SAMPLE BOARD”/);
        await waitForInspector(page, /^text “SAMPLE BOARD”/);
        await page.click('li.result button[data-look="full"]');
        await page.evaluate(() => document.querySelector(".viewport").focus());
        const state = () => page.evaluate(() => [document.querySelector("li.result .preview").classList.contains("full-window"), document.getElementById("inspector").textContent.slice(0, 20)]);
        assert.deepEqual(await state(), [true, "text “SAMPLE BOARD”l"]);
        await page.press("Escape");
        assert.deepEqual(await state(), [false, "text “SAMPLE BOARD”l"]);
        await page.press("Escape");
        await waitForInspector(page, /^Nothing selected/);
      } finally {
        await page.close();
      }
    });

    for (const [screen, size] of [["desktop", { width: 1280, height: 900 }], ["390×844 phone", { width: 390, height: 844 }]]) {
      test(`on a ${screen} a text of 3,000 characters, selected, wraps inside the page's width`, async () => {
        const page = await openPage(size);
        try {
          const listing = await sampleWithText(`long-text-${size.width}.txt`, `${"Z".repeat(3000)}rev`);
          await chooseAndView(page, [listing]);
          const width = () => page.evaluate(() => ({ scrolled: document.scrollingElement.scrollWidth, window: innerWidth }));
          const before = await width();
          assert.ok(before.scrolled <= before.window, `before selecting: ${JSON.stringify(before)}`);
          await searchAndTake(page, "rev", /ZZZZ/);
          await waitForInspector(page, /^text “ZZZZ/);
          const after = await width();
          assert.ok(after.scrolled <= after.window, `selected: ${JSON.stringify(after)}`);
        } finally {
          await page.close();
        }
      });
    }

    test("at the deepest zoom the outline lies a few pixels round the pad's own box on screen", async () => {
      const page = await openPage();
      try {
        const { frame } = await frameOf(sample);
        await chooseAndView(page, [sample]);
        await centreViewport(page);
        // TP1: a round pad 60 mil across at (900, 750).
        await searchAndTake(page, "TP1", /^line \d+: Punkt\tTP1\t/);
        await waitForInspector(page, /^pad .*x 900 mil, y 750 mil/);
        await page.evaluate(() => document.querySelector(".viewport").focus());
        for (let last = null; ;) {
          await page.press("+");
          const scale = await page.evaluate(() => document.querySelector(".viewport").dataset.scale);
          if (scale === last) break;
          last = scale;
        }
        const a = await screenPoint(page, frame, 870, 780);
        const b = await screenPoint(page, frame, 930, 720);
        const mark = await page.evaluate(() => document.querySelector(".overlay .highlight").getBoundingClientRect().toJSON());
        const pad = { left: a.x, top: a.y, right: b.x, bottom: b.y };
        assert.ok(pad.right - pad.left > 500, `the pad is ${pad.right - pad.left} px across`);
        for (const side of ["left", "top", "right", "bottom"]) {
          assert.ok(Math.abs(mark[side] - pad[side]) <= 6, `the outline's ${side} at ${mark[side]}, the pad's at ${pad[side]}`);
        }
      } finally {
        await page.close();
      }
    });

    test("Measure from pad centre to pad centre 500 mil apart: 500 mil and 12.7 mm, snapped from off the centres", async () => {
      const page = await openPage();
      try {
        const { frame } = await frameOf(measureBoard);
        await chooseAndView(page, [measureBoard]);
        await centreViewport(page);
        const toggle = ".viewer-tools .measure-toggle";
        assert.equal(await page.evaluate((s) => document.querySelector(s).getAttribute("aria-pressed"), toggle), "false");
        await page.click(toggle);
        assert.equal(await page.evaluate((s) => document.querySelector(s).getAttribute("aria-pressed"), toggle), "true");
        const a = await screenPoint(page, frame, 100, 100);
        const b = await screenPoint(page, frame, 600, 100);
        await click(page, { x: a.x + 3, y: a.y + 2 });
        await page.waitFor(() => /second point/.test(document.getElementById("measure").textContent));
        await click(page, { x: b.x - 2, y: b.y - 3 });
        await page.waitFor(() => /distance/.test(document.getElementById("measure").textContent));
        assert.equal(
          await page.evaluate(() => document.getElementById("measure").textContent),
          "dx 500 mil (12.7 mm), dy 0 mil (0 mm), distance 500 mil (12.7 mm)",
        );
        // Measuring selects nothing; off again, a click selects.
        assert.match(await inspectorText(page), /^Nothing selected/);
        await page.click(toggle);
        await click(page, b);
        await waitForInspector(page, /^pad 101/);
      } finally {
        await page.close();
      }
    });

    test("at Fit the view is offered as NAME.svg with the native renderer's bytes, and as NAME.png; a hidden layer leaves the SVG", async () => {
      const page = await openPage();
      try {
        const { svg } = await frameOf(sample);
        await chooseAndView(page, [sample]);
        await page.click(".preview-tools button:last-child");
        const saved = async (label) => {
          await page.evaluate((label) => [...document.querySelectorAll(".viewer-tools button")].find((b) => b.textContent === label).click(), label);
          await page.waitFor(() => document.querySelector(".saved a.download"));
          const link = await page.evaluate(() => {
            const a = document.querySelector(".saved a.download");
            const found = { name: a.download, href: a.href, text: a.textContent };
            a.remove();
            return found;
          });
          return { ...link, bytes: await blobBytes(page, link.href) };
        };
        const asSvg = await saved("Save view as SVG");
        assert.equal(asSvg.name, "sample-board.svg");
        assert.equal(asSvg.text, "Download sample-board.svg");
        assert.ok(asSvg.bytes.equals(Buffer.from(svg, "utf8")), "the SVG differs from padloom-render's");
        const asPng = await saved("Save view as PNG");
        assert.equal(asPng.name, "sample-board.png");
        assert.ok(asPng.bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), "not a PNG");
        const pngWidth = asPng.bytes.readUInt32BE(16);
        const shownWidth = await page.evaluate(() => Math.round(parseFloat(document.querySelector(".viewport .drawing").style.width) * devicePixelRatio));
        assert.ok(Math.abs(pngWidth - shownWidth) <= 1, `${pngWidth} against ${shownWidth}`);

        await page.click('.layers input[data-layer="16"]');
        const without = await saved("Save view as SVG");
        const text = without.bytes.toString("utf8");
        assert.ok(!text.includes('data-layer="16"'), "the hidden layer is in the SVG");
        assert.ok(text.includes('data-layer="1"') && text.includes('data-layer="34"'));
        assert.ok(text.endsWith("</svg>\n"));
      } finally {
        await page.close();
      }
    });

    test("a chosen PCB ASCII file opens in a viewer without a conversion, and a click on its pad is inspected", async () => {
      const page = await openPage();
      try {
        const svg = await nativeRender(await readFile(samplePcb));
        const frame = /viewBox="([^"]+)"/.exec(svg)[1].split(" ").map(Number);
        await chooseAndView(page, [samplePcb]);
        const opened = await page.evaluate(() => ({
          outcome: document.querySelector("li.result").dataset.outcome,
          download: document.querySelector("li.result a.download"),
          text: document.querySelector("li.result .result-body").textContent,
        }));
        assert.equal(opened.outcome, "opened");
        assert.equal(opened.download, null);
        assert.match(opened.text, /Opened as a PCB ASCII file/);
        await page.click(".preview-tools button:last-child");
        await centreViewport(page);
        await click(page, await screenPoint(page, frame, 1850, 150));
        await waitForInspector(page, /No listing lines/);
        assert.match(await inspectorText(page), /^pad .*x 1850 mil, y 150 mil/);
      } finally {
        await page.close();
      }
    });

    test("two listings and two PCB ASCII files: two of two listings converted, two files opened; one named .pcb saves as board.svg", async () => {
      const page = await openPage();
      try {
        const named = path.join(scratch, ".pcb");
        const second = path.join(scratch, "second.pcb");
        await copyFile(samplePcb, named);
        await copyFile(samplePcb, second);
        await chooseAndView(page, [sample, named, measureBoard, second]);
        await page.waitFor(() => !document.getElementById("batch").hidden);
        assert.equal(await page.evaluate(() => document.getElementById("batch").textContent),
          "2 of 2 listings converted. Opened as PCB ASCII files: .pcb, second.pcb.");
        await page.evaluate(() => [...document.querySelectorAll("li.result")[1].querySelectorAll(".viewer-tools button")].find((b) => b.textContent === "Save view as SVG").click());
        await page.waitFor(() => document.querySelectorAll("li.result")[1].querySelector(".saved a.download"));
        assert.equal(await page.evaluate(() => document.querySelectorAll("li.result")[1].querySelector(".saved a.download").download), "board.svg");
      } finally {
        await page.close();
      }
    });

    test("a damaged PCB ASCII file opened as it is: what padloom-render says of it, with its name", async () => {
      const page = await openPage();
      try {
        const whole = await readFile(samplePcb, "latin1");
        const file = path.join(scratch, "truncated.pcb");
        await writeFile(file, whole.slice(0, whole.indexOf("\n", whole.length >> 1) + 1), "latin1");
        const native = await promisify(execFile)(nativeRenderer, ["truncated.pcb", "truncated.svg"], { cwd: scratch }).then(() => null, (error) => error.stderr);
        assert.match(native, /^padloom-render: truncated\.pcb:\d+: /);
        await page.upload("#listings", [file]);
        await page.waitFor(() => document.querySelector("li.result .no-drawing"), [], { timeout: 60000 });
        assert.equal(await page.evaluate(() => document.querySelector("li.result .no-drawing").textContent),
          `The drawing could not be made: ${native.replace(/^padloom-render: /, "").trimEnd()}.`);
      } finally {
        await page.close();
      }
    });

    test("on a 390×844 phone a tap selects a pad, the inspector beside it uncovered, and Measure works by taps", { skip: needs("touch") }, async () => {
      const page = await openPage({ width: 390, height: 844, touch: true });
      try {
        const { frame } = await frameOf(sample);
        const line = await listingLine(sample, "Punkt\tH2\t");
        await chooseAndView(page, [sample, measureBoard]);
        await centreViewport(page);
        const pad = await screenPoint(page, frame, 1850, 150);
        await page.touch([[pad]]);
        await waitForInspector(page, new RegExp(`line ${line.number} `));
        assert.match(await inspectorText(page), /^pad .*x 1850 mil, y 150 mil/);
        const placed = await page.evaluate(() => {
          const inspector = document.getElementById("inspector").getBoundingClientRect();
          const mark = document.querySelector(".overlay .highlight").getBoundingClientRect();
          return { inspector: inspector.toJSON(), mark: mark.toJSON(), width: innerWidth };
        });
        const { inspector, mark } = placed;
        const overlaps = inspector.left < mark.right && mark.left < inspector.right && inspector.top < mark.bottom && mark.top < inspector.bottom;
        assert.ok(!overlaps, `the inspector covers the selected pad: ${JSON.stringify(placed)}`);
        assert.ok(inspector.right <= placed.width && inspector.left >= 0, `the inspector is wider than the screen: ${JSON.stringify(placed)}`);

        // The second board's Measure, by taps.
        const second = await frameOf(measureBoard);
        await page.evaluate(() => document.querySelectorAll(".viewport")[1].scrollIntoView({ block: "center" }));
        const pointOf = (x, y) =>
          page.evaluate(([left, top, width, height], x, y) => {
            const box = document.querySelectorAll(".viewport .drawing")[1].getBoundingClientRect();
            return { x: Math.round(box.left + ((x - left) / width) * box.width), y: Math.round(box.top + ((-y - top) / height) * box.height) };
          }, second.frame, x, y);
        await page.evaluate(() => document.querySelectorAll(".measure-toggle")[1].click());
        await page.touch([[await pointOf(100, 100)]]);
        await page.waitFor(() => /second point/.test(document.getElementById("measure")?.textContent ?? ""));
        await page.touch([[await pointOf(600, 100)]]);
        await page.waitFor(() => /distance/.test(document.getElementById("measure")?.textContent ?? ""));
        assert.equal(
          await page.evaluate(() => document.getElementById("measure").textContent),
          "dx 500 mil (12.7 mm), dy 0 mil (0 mm), distance 500 mil (12.7 mm)",
        );
        assert.equal(await page.evaluate(() => document.querySelectorAll("#inspector, #measure").length), 2);
      } finally {
        await page.close();
      }
    });
  });
}
