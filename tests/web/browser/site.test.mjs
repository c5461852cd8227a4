// The assembled site's files, without a browser.

import assert from "node:assert/strict";
import { readFile, readdir } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { siteDir } from "./harness.mjs";

test("the built sw.js names one identity and every file of the site", async () => {
  const text = await readFile(path.join(siteDir, "sw.js"), "utf8");
  assert.match(text, /const build = "[0-9a-f]{16}";/);
  const listed = JSON.parse(/const siteFiles = (\[[^\]]*\]);/.exec(text)[1].replace(/,\s*\]$/, "]"));
  const files = (await readdir(siteDir, { recursive: true, withFileTypes: true }))
    .filter((entry) => entry.isFile() && entry.name !== "sw.js")
    .map((entry) => path.relative(siteDir, path.join(entry.parentPath ?? entry.path, entry.name)));
  assert.deepEqual(listed.filter((name) => name !== "./").sort(), files.sort());
});
