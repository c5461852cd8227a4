// What the browser tests share: a throw-away static server for the site, a
// headless Chromium with a profile of its own, and the native converter.

import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import puppeteer from "puppeteer-core";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const siteDir = path.resolve(repoRoot, process.env.PADLOOM_SITE ?? "build-web/site");
export const nativeConvert = path.resolve(repoRoot, process.env.PADLOOM_CONVERT ?? "build/bin/padloom-convert");
const chromiumPath = process.env.PADLOOM_CHROMIUM ?? "/usr/bin/chromium";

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

export async function launchBrowser() {
  const profile = await mkdtemp(path.join(tmpdir(), "padloom-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-dev-shm-usage",
    ],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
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
    const message = stderr.trim().replace(/^padloom-convert: /, "");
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

const nativeRenderer = path.resolve(repoRoot, process.env.PADLOOM_RENDER ?? "build/bin/padloom-render");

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
