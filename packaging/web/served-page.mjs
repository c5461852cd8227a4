// The browser edition's page as a user who unzipped the site and served it
// meets it: at URL, in headless Chromium, choosing LISTING gives the bytes
// that the native padloom-convert gives for it.
// Usage: node packaging/web/served-page.mjs URL LISTING NATIVE_PADLOOM_CONVERT

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { blobBytes, explainingResults, launchEngine, recordBlobs } from "../../tests/web/browser/harness.mjs";

const [url, listing, nativeConvert] = process.argv.slice(2);
const run = promisify(execFile);

const work = await mkdtemp(path.join(tmpdir(), "padloom-served-"));
const engine = await launchEngine("chromium");
try {
  await run(nativeConvert, ["-q", listing, path.join(work, "native.pcb")]);
  const native = await readFile(path.join(work, "native.pcb"));
  const page = await engine.open({ init: recordBlobs });
  await page.goto(url);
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
  assert.equal(shown.outcome, "converted", shown.text);
  const bytes = await blobBytes(page, shown.href);
  assert.ok(bytes.equals(native), `${url}: the page's bytes for ${listing} differ from ${nativeConvert}'s`);
  await page.close();
  console.log(`${url}: ${path.basename(listing)} converted with the native bytes (${bytes.length} bytes)`);
} finally {
  await engine.close();
  await rm(work, { recursive: true, force: true });
}
