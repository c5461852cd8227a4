// What the browser tests share: a throw-away static server for the site, the
// native tools, and the page in three engines behind one small driver.
//
// launchEngine(name) starts "chromium" (puppeteer-core over the DevTools
// protocol), "firefox" (puppeteer-core over WebDriver BiDi) or "webkit"
// (MiniBrowser through WebKitWebDriver, classic WebDriver spoken over HTTP,
// under an Xvfb of its own). engineFeatures[name] (also engine.features) says
// what an engine can do beyond the common calls, each true or the reason why
// not: { locale, colorScheme, offline, requests, workers, devtools, touch,
// touchScroll, coarsePointer }: touch, fingers' pointer events in the page;
// touchScroll, a swipe that the browser itself turns into scrolling;
// coarsePointer, a phone's screen as media queries see it.
// engine.open({ width, height, touch, locale, colorScheme, init }) gives a page
// with its own storage, cache and service workers (init, a function or a list
// of them, runs in each document, before the page's scripts where the engine
// can, else right after load):
//   goto(url), reload()                 wait for the load event
//   evaluate(fn, ...args)               fn runs in the page; args and result are JSON
//   waitFor(fn, args, { timeout })      until fn(...args) is truthy in the page
//   click(selector)                     a real click on the first match
//   press(key, modifiers)               "Tab", "Space", "ArrowLeft", "+", ... with e.g. ["Shift"]
//   upload(selector, files)             files (paths) chosen in a file input
//   addScript(text)                     runs a script's text in the page, whatever its policy
//   setSize(width, height)              the viewport's size in CSS pixels; resolves to the size
//                                       reached (MiniBrowser's window is at least ~450 px wide)
//   wheel(x, y, deltaY), drag(from, to, steps)   mouse input at viewport coordinates
//   touch(frames)                       fingers on a touch screen (open with touch: true, where
//                                       features.touch): frames[0] the points put down, one
//                                       {x, y} per finger, each later frame where they move to;
//                                       then all are lifted
//   screenshot({ fullPage })            PNG bytes (WebKit: the viewport only)
//   setOffline(bool)                    where features.offline
//   inWorkers(fn)                       fn run in each of the page's workers: their results, null
//                                       from one that could not answer; where features.workers
//   requests                            URLs asked for, where features.requests, else null
//   memoryPeak()                        the most memory the page's process has held, in bytes,
//                                       where features.pageMemory
//   puppeteer                           the puppeteer Page for DevTools-only checks, else null
//   close()
// A test body for all engines takes the engine's name, as describePage in
// page-tests.mjs does, sets itself up with engineSuite, and each engine's
// *.test.mjs calls it; a test that needs a feature an engine lacks is skipped
// there with its reason.

import { execFile, spawn } from "node:child_process";
import { appendFileSync, existsSync } from "node:fs";
import { mkdtemp, readdir, readFile, rm, stat, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createServer as createNetServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { promisify } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";
import puppeteer from "puppeteer-core";
import { withoutMarkHint } from "../node/harness.mjs";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const siteDir = path.resolve(repoRoot, process.env.PADLOOM_SITE ?? "build-web/site");
export const nativeConvert = path.resolve(repoRoot, process.env.PADLOOM_CONVERT ?? "build/bin/padloom-convert");

// Assembles a site into `site` as the build does (app/web/assemble-site.cmake),
// from the page's files in `source` (by default app/web/site/) and the core
// `coreJs` (by default the built site's), for a test that changes a file.
export async function assembleSite(site, { source = path.join(repoRoot, "app/web/site"), coreJs = path.join(siteDir, "padloom-core.js") } = {}) {
  await promisify(execFile)("cmake", [
    `-DSOURCE_DIR=${source}`,
    `-DSITE_LIST=${path.join(repoRoot, "app/web/site-files.txt")}`,
    `-DSITE_DIR=${site}`,
    `-DCORE_JS=${coreJs}`,
    `-DCORE_WASM=${path.join(siteDir, "padloom-core.wasm")}`,
    `-DLICENSE_FILE=${path.join(repoRoot, "LICENSE")}`,
    `-DSAMPLE_LISTING=${path.join(repoRoot, "examples/sample-board.txt")}`,
    `-DSAMPLE_PCB=${path.join(repoRoot, "examples/sample-board.pcb")}`,
    "-P",
    path.join(repoRoot, "app/web/assemble-site.cmake"),
  ]);
}

// What an assembled site's sw.js says: its build identity, and each file it
// keeps with its SHA-256.
export async function keptBy(site) {
  const text = await readFile(path.join(site, "sw.js"), "utf8");
  const build = /const build = "([0-9a-f]{16})";/.exec(text);
  const files = /const siteFiles = (\{[^}]*\});/.exec(text);
  if (!build || !files) throw new Error(`${site}/sw.js names no build or no files`);
  return { build: build[1], files: JSON.parse(files[1]) };
}

const types = new Map([
  [".html", "text/html; charset=utf-8"],
  [".js", "text/javascript; charset=utf-8"],
  [".mjs", "text/javascript; charset=utf-8"],
  [".css", "text/css; charset=utf-8"],
  [".wasm", "application/wasm"],
  [".svg", "image/svg+xml"],
  [".png", "image/png"],
  [".webmanifest", "application/manifest+json"],
  [".json", "application/json"],
]);

// Serves root on 127.0.0.1 at a port the system picks; every request is logged.
export async function serveSite(root = siteDir) {
  const requests = [];
  const server = createServer(async (request, response) => {
    requests.push(request.url);
    const pathname = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = path.join(root, pathname);
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = path.join(file, "index.html");
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": types.get(path.extname(file)) ?? "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

// --- the engines ---------------------------------------------------------------

// The engines the page is tested in; PADLOOM_ENGINES (comma separated) may
// name fewer, for a quicker run while working on one.
export const engineNames = ["chromium", "firefox", "webkit"];

export function engineWanted(name) {
  const wanted = process.env.PADLOOM_ENGINES;
  return !wanted || wanted.split(",").map((item) => item.trim()).includes(name);
}

// What each engine can do beyond the common calls: true, or why not.
export const engineFeatures = {
  chromium: {
    locale: true,
    colorScheme: true,
    offline: true,
    requests: true,
    workers: true,
    devtools: true,
    touch: true,
    touchScroll: true,
    coarsePointer: true,
    pageMemory: "a page's renderer is not told apart from the others the browser keeps across tests",
  },
  firefox: {
    locale: true,
    colorScheme: "WebDriver BiDi emulates no colour scheme (puppeteer does it over the DevTools protocol only)",
    offline: true,
    requests: true,
    workers: "Firefox's WebDriver BiDi lists a page's workers but runs no script in them (the realm is not found)",
    devtools: "the DevTools protocol is Chromium's",
    touch: true,
    touchScroll:
      "Firefox's WebDriver touch actions are events dispatched in the page: the browser's own panning never sees them, so no swipe scrolls, on the preview or off it",
    coarsePointer: "puppeteer's hasTouch over WebDriver BiDi gives touch events, but the pointer stays fine for media queries",
    pageMemory: "a page's content process is not told apart from the others the browser keeps across tests",
  },
  webkit: {
    locale: "WebKitGTK takes its language from the process's locale, which would have to be installed; no override per session",
    colorScheme: true,
    offline: "classic WebDriver cannot take the network away",
    requests: "classic WebDriver does not see requests",
    workers: "classic WebDriver does not reach a page's workers",
    devtools: "the DevTools protocol is Chromium's",
    touch: "WebKitGTK has no touch events here and its WebDriver plays touch pointer actions as a mouse (pointerType \"mouse\")",
    touchScroll: "WebKitGTK's WebDriver plays touch pointer actions as a mouse",
    coarsePointer: "MiniBrowser has no touch screen to emulate",
    // Each page is a MiniBrowser of its own, whose web process runs the page
    // and its workers.
    pageMemory: true,
  },
};

// The frame of one engine's tests: before them the site served (serve()),
// the engine launched and a scratch folder made, handed to ready({ site,
// engine, scratch }); after them all stopped and removed. Gives skipAll
// (false, or why the engine is not tested), can(feature), and
// needs(...features) for a test's skip option: false, or what the engine lacks.
export function engineSuite(engineName, { serve = serveSite, ready }) {
  const skipAll = engineWanted(engineName) ? false : "not among PADLOOM_ENGINES";
  const held = {};
  before(async () => {
    if (skipAll) return;
    held.site = await serve();
    held.engine = await launchEngine(engineName);
    held.scratch = await mkdtemp(path.join(tmpdir(), `padloom-${engineName}-`));
    ready(held);
  });
  after(async () => {
    await held.engine?.close();
    await held.site?.close();
    if (held.scratch) await rm(held.scratch, { recursive: true, force: true });
  });
  const features = engineFeatures[engineName];
  const can = (feature) => features[feature] === true;
  const needs = (...wanted) => {
    if (skipAll) return skipAll;
    const missing = wanted.filter((feature) => !can(feature));
    return missing.length > 0 && missing.map((feature) => `${engineName}: ${features[feature]}`).join("; ");
  };
  return { skipAll, can, needs };
}

// W3C WebDriver actions (classic or BiDi): one touch pointer per finger, all
// moving in the same ticks.
function touchActions(frames) {
  const at = (point) => ({ type: "pointerMove", origin: "viewport", x: Math.round(point.x), y: Math.round(point.y) });
  return frames[0].map((start, finger) => ({
    type: "pointer",
    id: `finger${finger}`,
    parameters: { pointerType: "touch" },
    actions: [
      at(start),
      { type: "pointerDown", button: 0 },
      ...frames.slice(1).map((frame) => ({ ...at(frame[finger]), duration: 20 })),
      { type: "pointerUp", button: 0 },
    ],
  }));
}

// Launches one engine: { name, features, open(options), close() }.
export async function launchEngine(name) {
  switch (name) {
    case "chromium":
      return launchChromium();
    case "firefox":
      return launchFirefox();
    case "webkit":
      return launchWebKit();
    default:
      throw new Error(`no such engine: ${name}`);
  }
}

// The text of the init functions, run one after another in each new document.
function initSource(init) {
  const functions = [init ?? []].flat();
  return functions.length > 0 ? functions.map((fn) => `(${fn})();`).join("\n") : null;
}

// --- Chromium and Firefox through puppeteer-core ---------------------------------

const chromiumArgs = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-dev-shm-usage",
];

async function launchChromium() {
  const profile = await mkdtemp(path.join(tmpdir(), "padloom-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.PADLOOM_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: chromiumArgs,
  });
  return puppeteerEngine("chromium", browser, profile);
}

async function launchFirefox() {
  const profile = await mkdtemp(path.join(tmpdir(), "padloom-firefox-"));
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: process.env.PADLOOM_FIREFOX ?? "/usr/bin/firefox-esr",
    headless: true,
    userDataDir: profile,
  });
  return puppeteerEngine("firefox", browser, profile);
}

function puppeteerEngine(name, browser, profile) {
  const features = engineFeatures[name];
  return {
    name,
    features,
    async open({ width = 1280, height = 900, touch = false, locale, colorScheme, init } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const requests = [];
      page.on("request", (request) => requests.push(request.url()));
      if (locale) {
        if (name === "chromium") {
          const session = await page.createCDPSession();
          await session.send("Emulation.setLocaleOverride", { locale });
        } else {
          // puppeteer 24.43 has no call for it; the BiDi command is sent on its session.
          const { userContext } = page.mainFrame().browsingContext;
          await userContext.browser.session.send("emulation.setLocaleOverride", {
            locale,
            userContexts: [userContext.id],
          });
        }
      }
      if (colorScheme) {
        if (features.colorScheme !== true) throw new Error(`${name}: ${features.colorScheme}`);
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: colorScheme }]);
      }
      if (init) await page.evaluateOnNewDocument(initSource(init));
      if (touch && features.touch !== true) throw new Error(`${name}: ${features.touch}`);
      // A phone's screen: touch events and a coarse pointer.
      const screen = touch ? { hasTouch: true, isMobile: true } : {};
      await page.setViewport({ width, height, ...screen });
      return {
        engine: name,
        puppeteer: page,
        requests,
        goto: (url) => page.goto(url, { waitUntil: "load" }),
        reload: () => page.reload({ waitUntil: "load" }),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        async waitFor(fn, args = [], { timeout = 60000 } = {}) {
          await page.waitForFunction(fn, { timeout, polling: 50 }, ...args);
        },
        async click(selector) {
          await page.click(selector);
        },
        async press(key, modifiers = []) {
          for (const modifier of modifiers) await page.keyboard.down(modifier);
          // Firefox's BiDi keyboard knows the space bar only as " ".
          await page.keyboard.press(key === "Space" ? " " : key);
          for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
        },
        async upload(selector, files) {
          const input = await page.$(selector);
          await input.uploadFile(...files);
        },
        async addScript(source) {
          await page.evaluate(source);
        },
        async setSize(width, height) {
          await page.setViewport({ width, height, ...screen });
          return { width, height };
        },
        setOffline: (offline) => page.setOfflineMode(offline),
        inWorkers: (fn) => Promise.all(page.workers().map((worker) => worker.evaluate(fn).catch(() => null))),
        async wheel(x, y, deltaY) {
          await page.mouse.move(x, y);
          await page.mouse.wheel({ deltaY });
        },
        async drag(from, to, steps) {
          await page.mouse.move(from.x, from.y);
          await page.mouse.down();
          await page.mouse.move(to.x, to.y, { steps });
          await page.mouse.up();
        },
        async touch(frames) {
          if (name === "chromium") {
            const session = await page.createCDPSession();
            const points = (frame) => frame.map((point, id) => ({ x: point.x, y: point.y, id }));
            await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(frames[0]) });
            for (const frame of frames.slice(1)) {
              await sleep(20);
              await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: points(frame) });
            }
            await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
            await session.detach();
          } else {
            const { browsingContext } = page.mainFrame();
            await browsingContext.userContext.browser.session.send("input.performActions", {
              context: browsingContext.id,
              actions: touchActions(frames),
            });
          }
        },
        screenshot: ({ fullPage = false } = {}) => page.screenshot({ fullPage }).then(Buffer.from),
        close: () => context.close(),
      };
    },
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// --- WebKit: WebKitWebDriver and MiniBrowser over classic WebDriver ---------------

const miniBrowser =
  process.env.PADLOOM_MINIBROWSER ??
  ["webkit2gtk-4.1", "webkit2gtk-4.0", "webkitgtk-6.0"]
    .map((dir) => `/usr/lib/x86_64-linux-gnu/${dir}/MiniBrowser`)
    .find((file) => existsSync(file)) ??
  "MiniBrowser";

// Starts Xvfb on a display number it picks itself (-displayfd), so that test
// runs side by side never meet on one display. -noreset: by default the
// server resets itself when its last client goes, and a MiniBrowser that
// connects meanwhile is refused ("cannot open display"); its driver then waited
// for it for a minute. Each page is a MiniBrowser of its own, so between two
// pages there is no client left.
async function startXvfb() {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let errors = "";
  server.stderr.on("data", (chunk) => {
    errors += chunk;
    note(`Xvfb ${server.pid}: ${String(chunk).trim()}`);
  });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
  note(`Xvfb ${server.pid} on ${display}`);
  return { display, stop: () => stopProcess(server) };
}

function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once("exit", resolve);
    child.kill("SIGTERM");
  });
}

// Stops a process started detached and everything in its group; the pipes
// its children may still hold are let go.
function stopGroup(child) {
  const ended = stopProcess(child);
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    // The group is gone already.
  }
  return ended.then(() => child.stderr?.destroy());
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createNetServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The processes whose parent is `pid`: [{ pid, name }], name as the kernel
// keeps it (at most 15 characters).
async function childProcesses(pid) {
  const found = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const line = await readFile(`/proc/${entry}/stat`, "utf8");
      // "pid (name) state ppid ...": the name may hold spaces and brackets.
      const close = line.lastIndexOf(")");
      const parent = Number(line.slice(close + 2).split(" ")[1]);
      if (parent === pid) found.push({ pid: Number(entry), name: line.slice(line.indexOf("(") + 1, close) });
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

// Whether the process `pid` runs (one ended but not yet reaped counts as ended).
async function processRuns(pid) {
  try {
    const line = await readFile(`/proc/${pid}/stat`, "utf8");
    return !/^[ZX]/.test(line.slice(line.lastIndexOf(")") + 2));
  } catch {
    return false;
  }
}

// Starts WebKitWebDriver on a free port and waits until it answers.
async function startWebKitDriver(display) {
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    // A group of its own, so that stopping it stops the browsers it started,
    // a MiniBrowser that never came up among them.
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      stdio: ["ignore", "ignore", "pipe"],
      env: { ...process.env, DISPLAY: display },
      detached: true,
    });
    const stop = () => stopGroup(driver);
    // The last words of the driver and of the browsers it starts, for errors.
    let errors = "";
    driver.stderr.on("data", (chunk) => (errors = (errors + chunk).slice(-4000)));
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100 && driver.exitCode === null; i++) {
      try {
        const status = await fetch(`${base}/status`);
        if (status.ok) return { base, pid: driver.pid, said: () => errors, stop };
      } catch {
        // Not listening yet.
      }
      await sleep(100);
    }
    await stop();
    // Another process may have taken the port between the probe and the start.
    if (attempt === 2) throw new Error(`WebKitWebDriver did not start: ${errors}`);
  }
}

// Longer than any command takes, the scripts' own limit included: a driver
// that has not answered by then never will (seen when MiniBrowser died).
const commandLimit = 180000;

// One W3C WebDriver command: its value, or an Error with the driver's words.
async function command(base, method, route, body, limit = commandLimit) {
  let response;
  try {
    response = await fetch(`${base}${route}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(limit),
    });
  } catch (error) {
    if (error.name !== "TimeoutError") throw error;
    const late = new Error(`${method} ${route}: no answer from WebKitWebDriver in ${limit / 1000} s`);
    late.webdriver = "no answer";
    throw late;
  }
  const { value } = await response.json();
  if (!response.ok) {
    const error = new Error(`${method} ${route}: ${value?.error}: ${value?.message}`);
    error.webdriver = value?.error;
    throw error;
  }
  return value;
}

const webdriverKeys = new Map([
  ["Tab", "\uE004"],
  ["Enter", "\uE007"],
  ["Shift", "\uE008"],
  ["Control", "\uE009"],
  ["Alt", "\uE00A"],
  ["Escape", "\uE00C"],
  ["Space", " "],
  ["ArrowLeft", "\uE012"],
  ["ArrowUp", "\uE013"],
  ["ArrowRight", "\uE014"],
  ["ArrowDown", "\uE015"],
]);

function webdriverKey(key) {
  if (webdriverKeys.has(key)) return webdriverKeys.get(key);
  if ([...key].length !== 1) throw new Error(`no WebDriver key for ${key}`);
  return key;
}

async function launchWebKit() {
  const xvfb = await startXvfb();
  let driver;
  try {
    driver = await startWebKitDriver(xvfb.display);
  } catch (error) {
    await xvfb.stop();
    throw error;
  }
  const sessions = new Set();
  // A new MiniBrowser. One that does not come up is not started again: the
  // one cause seen (Xvfb's reset, see startXvfb) is gone, and another would
  // be a fault to find, told with the driver's and the browser's words.
  const startSession = async (args) => {
    const capabilities = { alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowser, args } } };
    const started = Date.now();
    try {
      const { sessionId } = await command(driver.base, "POST", "/session", { capabilities }, 60000);
      note(`session ${sessionId} in ${Date.now() - started} ms`);
      return sessionId;
    } catch (error) {
      note(`session failed after ${Date.now() - started} ms (${sessions.size} open): ${error.message}\n${driver.said()}`);
      throw withDriverWords(error);
    }
  };
  const withDriverWords = (error) => {
    const said = driver.said().trim();
    if (said) error.message += `\nWebKitWebDriver and MiniBrowser said:\n${said}`;
    return error;
  };
  return {
    name: "webkit",
    features: engineFeatures.webkit,
    // Each page is a session of its own: a new MiniBrowser process, whose
    // automation session keeps its data apart.
    async open({ width = 1280, height = 900, touch = false, locale, colorScheme, init } = {}) {
      if (locale) throw new Error("webkit cannot override the locale");
      if (touch && engineFeatures.webkit.touch !== true) throw new Error(`webkit: ${engineFeatures.webkit.touch}`);
      const args = ["--automation"];
      if (colorScheme === "dark") args.push("--dark-mode");
      const browsersBefore = await childProcesses(driver.pid);
      const sessionId = await startSession(args);
      const browser = (await childProcesses(driver.pid)).find(
        (child) => child.name === "MiniBrowser" && !browsersBefore.some((before) => before.pid === child.pid),
      );
      sessions.add(sessionId);
      const base = `${driver.base}/session/${sessionId}`;
      // An "unknown error" with no message is what the driver answers when
      // the browser's end of the command has gone under it: the page's web
      // process crashed (MiniBrowser says "WebProcess CRASHED"), or MiniBrowser
      // or its network process ended. Whether MiniBrowser still runs, and what
      // it and the driver said, tell which.
      const send = (method, route, body) =>
        command(base, method, route, body).catch(async (error) => {
          if (error.webdriver === "unknown error" && browser) {
            error.message += `\nMiniBrowser ${browser.pid} ${(await processRuns(browser.pid)) ? "still runs" : "has ended"}`;
            note(`${error.message}\n${driver.said()}`);
          }
          throw error.webdriver === "no answer" || error.webdriver === "unknown error" ? withDriverWords(error) : error;
        });
      await send("POST", "/timeouts", { script: 120000, pageLoad: 60000 });
      const source = initSource(init);

      const evaluate = (fn, ...args) =>
        send("POST", "/execute/sync", {
          script: typeof fn === "function" ? `return (${fn}).apply(null, arguments);` : `return (${fn});`,
          args,
        });
      const find = async (selector) =>
        Object.values(await send("POST", "/element", { using: "css selector", value: selector }))[0];
      // WebKitWebDriver answers a navigation once the document is parsed
      // (readyState "interactive"), before the page's module scripts have
      // run: a file chosen then fired its change before the page listened,
      // and the page never saw it. So the load event is waited for here.
      // Classic WebDriver has no script that runs before the page's own: the
      // init script runs once the document has loaded.
      const afterLoad = async () => {
        await send("POST", "/execute/async", {
          script: `const done = arguments[arguments.length - 1];
            if (document.readyState === "complete") done();
            else window.addEventListener("load", () => done(), { once: true });`,
          args: [],
        });
        if (source) await send("POST", "/execute/sync", { script: source, args: [] });
      };
      const actions = (list) => send("POST", "/actions", { actions: list });
      const page = {
        engine: "webkit",
        puppeteer: null,
        requests: null,
        async goto(url) {
          await send("POST", "/url", { url });
          await afterLoad();
        },
        // The high-water mark of the MiniBrowser's web processes (one, unless
        // a page crashed and another was started).
        async memoryPeak() {
          if (!browser) throw new Error("this page's MiniBrowser was not found");
          const peaks = await Promise.all(
            (await childProcesses(browser.pid))
              .filter((child) => child.name.startsWith("WebKitWebProces"))
              .map(async (child) => Number(/^VmHWM:\s+(\d+) kB/m.exec(await readFile(`/proc/${child.pid}/status`, "utf8"))[1]) * 1024),
          );
          if (peaks.length === 0) throw new Error("the page has no web process");
          return Math.max(...peaks);
        },
        async reload() {
          await send("POST", "/refresh", {});
          await afterLoad();
        },
        evaluate,
        async waitFor(fn, args = [], { timeout = 60000 } = {}) {
          const end = Date.now() + timeout;
          for (;;) {
            if (await evaluate(fn, ...args)) return;
            if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
            await sleep(50);
          }
        },
        async click(selector) {
          await send("POST", `/element/${await find(selector)}/click`, {});
        },
        async press(key, modifiers = []) {
          const down = modifiers.map((modifier) => ({ type: "keyDown", value: webdriverKey(modifier) }));
          const up = modifiers.map((modifier) => ({ type: "keyUp", value: webdriverKey(modifier) })).reverse();
          const value = webdriverKey(key);
          await actions([
            {
              type: "key",
              id: "keyboard",
              actions: [...down, { type: "keyDown", value }, { type: "keyUp", value }, ...up],
            },
          ]);
        },
        // A file input takes the files' paths as keys, one a line. The
        // input's change is waited for here, so that a choice WebKit did not
        // make fails at once and says what the page and the driver saw
        // (the harness used to choose again when no change came: with Xvfb no
        // longer resetting, 920 choices in forty runs of the suite on two
        // cores each fired their change within 70 ms).
        async upload(selector, files) {
          const changes = () =>
            evaluate((selector) => {
              const input = document.querySelector(selector);
              if (input.changesSeen === undefined) {
                input.changesSeen = 0;
                input.addEventListener("change", () => (input.changesSeen += 1));
              }
              return input.changesSeen;
            }, selector);
          const before = await changes();
          await send("POST", `/element/${await find(selector)}/value`, { text: files.join("\n") });
          const started = Date.now();
          while (Date.now() < started + 30000) {
            if ((await changes()) > before) {
              note(`upload of ${files.length} file(s): change after ${Date.now() - started} ms`);
              return;
            }
            await sleep(50);
          }
          const state = await evaluate((selector) => {
            const input = document.querySelector(selector);
            return { readyState: document.readyState, files: input.files.length, focused: document.activeElement === input, hasFocus: document.hasFocus() };
          }, selector);
          note(`upload of ${files.length} file(s): no change in 30 s: ${JSON.stringify(state)}\n${driver.said()}`);
          throw withDriverWords(new Error(`${selector}: WebKit was given the files and the input saw no change in 30 s (${JSON.stringify(state)})`));
        },
        async addScript(text) {
          await send("POST", "/execute/sync", { script: text, args: [] });
        },
        // The window is sized so that its viewport has the size asked for,
        // as near as MiniBrowser allows: its toolbar keeps it some 450 px wide.
        // The window's size is the browser's, the viewport's the page
        // process's, which learns of a new size a moment later: window.outerWidth
        // then already tells the new size and innerWidth still the old one
        // (outer smaller than inner, and from the two a negative width, which
        // the driver refused as "Invalid width value"). So the viewport is
        // read once it has stayed the same for a while, and the window's size
        // asked of the driver, which holds it itself.
        async setSize(width, height) {
          for (let i = 0; ; i++) {
            const [innerWidth, innerHeight] = await evaluate(async () => {
              const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
              let last = [window.innerWidth, window.innerHeight];
              for (let k = 0; k < 40; k++) {
                await pause();
                const now = [window.innerWidth, window.innerHeight];
                if (now[0] === last[0] && now[1] === last[1]) return now;
                last = now;
              }
              return last;
            });
            const rect = await send("GET", "/window/rect");
            note(`setSize ${width}x${height}: viewport ${innerWidth}x${innerHeight}, window ${rect.width}x${rect.height}`);
            if ((innerWidth === width && innerHeight === height) || i === 3) {
              return { width: innerWidth, height: innerHeight };
            }
            await send("POST", "/window/rect", {
              width: Math.max(1, width + rect.width - innerWidth),
              height: Math.max(1, height + rect.height - innerHeight),
            });
            // Until the page process has the new size (or the window could not take it).
            await evaluate(async (oldWidth, oldHeight) => {
              for (let k = 0; k < 40 && window.innerWidth === oldWidth && window.innerHeight === oldHeight; k++) {
                await new Promise((resolve) => setTimeout(resolve, 50));
              }
            }, innerWidth, innerHeight);
          }
        },
        setOffline() {
          throw new Error("webkit cannot take the network away");
        },
        inWorkers() {
          throw new Error("webkit cannot reach a page's workers");
        },
        async wheel(x, y, deltaY) {
          await actions([
            {
              type: "wheel",
              id: "wheel",
              actions: [{ type: "scroll", x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY, origin: "viewport" }],
            },
          ]);
        },
        async touch(frames) {
          await actions(touchActions(frames));
        },
        async drag(from, to, steps) {
          const moves = [];
          for (let i = 1; i <= steps; i++) {
            moves.push({
              type: "pointerMove",
              origin: "viewport",
              x: Math.round(from.x + ((to.x - from.x) * i) / steps),
              y: Math.round(from.y + ((to.y - from.y) * i) / steps),
            });
          }
          await actions([
            {
              type: "pointer",
              id: "mouse",
              parameters: { pointerType: "mouse" },
              actions: [
                { type: "pointerMove", origin: "viewport", x: Math.round(from.x), y: Math.round(from.y) },
                { type: "pointerDown", button: 0 },
                ...moves,
                { type: "pointerUp", button: 0 },
              ],
            },
          ]);
        },
        // The viewport only: classic WebDriver has no whole-page screenshot.
        async screenshot() {
          return Buffer.from(await send("GET", "/screenshot"), "base64");
        },
        async close() {
          sessions.delete(sessionId);
          await send("DELETE", "");
        },
      };
      await page.setSize(width, height);
      return page;
    },
    async close() {
      for (const id of sessions) await command(driver.base, "DELETE", `/session/${id}`).catch(() => {});
      await driver.stop();
      await xvfb.stop();
    },
  };
}

// PADLOOM_WEBKIT_LOG names a file that gets a line for each WebKit session
// and window size, for a run that needs explaining.
function note(text) {
  if (process.env.PADLOOM_WEBKIT_LOG) appendFileSync(process.env.PADLOOM_WEBKIT_LOG, `${new Date().toISOString()} ${text}\n`);
}

const run = promisify(execFile);

// The native tool's bytes and words for a listing: { status, bytes, message }.
export async function convertNatively(source, decimalMark) {
  const dir = await mkdtemp(path.join(tmpdir(), "padloom-native-"));
  try {
    let status = 0;
    let stderr = "";
    try {
      ({ stderr } = await run(nativeConvert, ["-q", "--decimal-mark", decimalMark, "-o", dir, path.basename(source)], {
        cwd: path.dirname(source),
      }));
    } catch (error) {
      status = error.code;
      stderr = error.stderr;
    }
    const name = path.basename(source).replace(/\.[^.]*$/, "") + ".pcb";
    const bytes = status === 0 ? await readFile(path.join(dir, name)) : null;
    const message = withoutMarkHint(stderr).trim().replace(/^padloom-convert: /, "");
    return { status, name, bytes, message };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The native summary line (-s) of a listing.
export async function nativeSummary(source) {
  const dir = await mkdtemp(path.join(tmpdir(), "padloom-native-"));
  try {
    const { stderr } = await run(nativeConvert, ["-sq", "-o", dir, path.basename(source)], {
      cwd: path.dirname(source),
    });
    return stderr.trim();
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

export const nativeRenderer = path.resolve(repoRoot, process.env.PADLOOM_RENDER ?? "build/bin/padloom-render");

// The native renderer's SVG of PCB ASCII bytes.
export async function nativeRender(pcbBytes) {
  const dir = await mkdtemp(path.join(tmpdir(), "padloom-native-"));
  try {
    await writeFile(path.join(dir, "board.pcb"), pcbBytes);
    await run(nativeRenderer, [path.join(dir, "board.pcb"), path.join(dir, "board.svg")]);
    return await readFile(path.join(dir, "board.svg"), "utf8");
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Runs wait(), a wait on the page's results; one that runs out says what the
// page showed, so that a failure on a machine nobody can watch explains itself.
export async function explainingResults(page, wait) {
  try {
    return await wait();
  } catch (error) {
    const shown = await page.evaluate(() => ({
      results: [...document.querySelectorAll("li.result")].map((item) => ({
        outcome: item.dataset.outcome,
        progress: item.querySelector(".progress-text")?.textContent,
        drawing: item.querySelector(".drawing-pending, .no-drawing")?.textContent ?? null,
        busy: Boolean(item.querySelector(".drawing[aria-busy]")),
        layers: item.querySelectorAll(".drawing img").length,
      })),
      status: document.getElementById("status")?.textContent,
      readyState: document.readyState,
      errors: window.pageErrors,
    }));
    error.message += `\nthe page showed: ${JSON.stringify(shown)}`;
    throw error;
  }
}

// Run in a page before its own scripts: keeps each Blob the page makes a URL
// for in window.blobsMade, for blobBytes.
export function recordBlobs() {
  window.blobsMade = new Map();
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = createObjectURL(blob);
    window.blobsMade.set(url, blob);
    return url;
  };
}

// The bytes behind one of the page's Blob URLs. The page's policy keeps even
// its own blob: URLs from being fetched, so the test reads the Blob it made.
export async function blobBytes(page, url) {
  const base64 = await page.evaluate(async (url) => {
    const blob = window.blobsMade.get(url);
    if (!blob) return null;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, url);
  if (base64 === null) throw new Error(`no Blob made for ${url}`);
  return Buffer.from(base64, "base64");
}
