// The browser edition's page as a user who unzipped the site and served it
// meets it: at URL, in Chromium, Firefox and WebKit (those PADLOOM_ENGINES
// names, if set), the page is a secure context whose service worker keeps
// this version and serves the page from its next load on, and choosing
// LISTING gives the bytes that the native padloom-convert gives for it.
// Usage: node packaging/web/served-page.mjs URL LISTING NATIVE_PADLOOM_CONVERT

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { blobBytes, engineNames, engineWanted, explainingResults, launchEngine, recordBlobs } from "../../tests/web/browser/harness.mjs";

const [url, listing, nativeConvert] = process.argv.slice(2);
const run = promisify(execFile);

async function check(engineName, native) {
  const engine = await launchEngine(engineName);
  try {
    const page = await engine.open({ init: recordBlobs });
    await page.goto(url);
    assert.ok(await page.evaluate(() => window.isSecureContext), `${engineName}: ${url} is no secure context`);
    const kept = await page.evaluate(() =>
      Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), 30000))]),
    );
    assert.ok(kept, `${engineName}: no service worker became active at ${url}`);
    await page.reload();
    const offline = await page.evaluate(async () => ({
      controlled: Boolean(navigator.serviceWorker.controller),
      build: document.querySelector('meta[name="padloom-build"]').content,
      caches: await caches.keys(),
    }));
    assert.ok(offline.controlled, `${engineName}: the page's next load is not served by its service worker`);
    assert.ok(offline.caches.includes(`padloom-site-${offline.build}`), `${engineName}: this version is not kept: ${offline.caches}`);

    await page.upload("#listings", [listing]);
    await explainingResults(page, () =>
      page.waitFor(() => /converted|failed|cancelled/.test(document.querySelector("li.result")?.dataset.outcome ?? ""), [], {
        timeout: 120000,
      }),
    );
    const shown = await page.evaluate(() => {
      const item = document.querySelector("li.result");
      const link = item.querySelector("a[download]");
      return { outcome: item.dataset.outcome, text: item.textContent, href: link?.href ?? null };
    });
    assert.equal(shown.outcome, "converted", `${engineName}: ${shown.text}`);
    const bytes = await blobBytes(page, shown.href);
    assert.ok(bytes.equals(native), `${engineName}, ${url}: the page's bytes for ${listing} differ from ${nativeConvert}'s`);
    await page.close();
    console.log(`${engineName}, ${url}: kept for offline use; ${path.basename(listing)} converted with the native bytes (${bytes.length} bytes)`);
  } finally {
    await engine.close();
  }
}

const work = await mkdtemp(path.join(tmpdir(), "padloom-served-"));
try {
  await run(nativeConvert, ["-q", listing, path.join(work, "native.pcb")]);
  const native = await readFile(path.join(work, "native.pcb"));
  for (const engineName of engineNames.filter(engineWanted)) await check(engineName, native);
} finally {
  await rm(work, { recursive: true, force: true });
}
