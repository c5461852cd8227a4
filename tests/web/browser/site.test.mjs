// The assembled site's files, without a browser: what sw.js keeps, and that
// the site is made of the files site-files.txt names and of no other.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { cp, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { promisify } from "node:util";
import { repoRoot, siteDir } from "./harness.mjs";

const run = promisify(execFile);
const webDir = path.join(repoRoot, "app/web");

async function filesIn(folder) {
  return (await readdir(folder, { recursive: true, withFileTypes: true }))
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)))
    .sort();
}

// The names sw.js keeps, "./" aside.
async function keptBy(folder) {
  const text = await readFile(path.join(folder, "sw.js"), "utf8");
  assert.match(text, /const build = "[0-9a-f]{16}";/);
  const listed = JSON.parse(/const siteFiles = (\[[^\]]*\]);/.exec(text)[1].replace(/,\s*\]$/, "]"));
  return listed.filter((name) => name !== "./").sort();
}

async function listedNames() {
  return (await readFile(path.join(webDir, "site-files.txt"), "utf8"))
    .split("\n")
    .filter((line) => line && !line.startsWith("#"));
}

test("the built sw.js names one identity and every file of the site, and the page knows the identity", async () => {
  const files = await filesIn(siteDir);
  assert.deepEqual(await keptBy(siteDir), files.filter((name) => name !== "sw.js"));
  const build = /const build = "([0-9a-f]{16})";/.exec(await readFile(path.join(siteDir, "sw.js"), "utf8"))[1];
  const page = await readFile(path.join(siteDir, "index.html"), "utf8");
  assert.ok(page.includes(`<meta name="padloom-build" content="${build}">`), "index.html names the build");
});

test("site-files.txt names every tracked file of app/web/site/ and nothing else, the README among them", async () => {
  const { stdout } = await run("git", ["ls-files", "--", "site"], { cwd: webDir });
  const tracked = stdout.split("\n").filter(Boolean).map((name) => path.relative("site", name)).sort();
  assert.deepEqual([...(await listedNames())].sort(), tracked);
  assert.ok(tracked.includes("README.txt"));
});

test("a file left in site/ that site-files.txt does not name reaches neither the site nor sw.js", async () => {
  const scratch = await mkdtemp(path.join(tmpdir(), "padloom-site-"));
  try {
    const source = path.join(scratch, "source");
    await cp(path.join(webDir, "site"), source, { recursive: true });
    await writeFile(path.join(source, "private-notes.txt"), "not for the site\n");
    const built = path.join(scratch, "site");
    await run("cmake", [
      `-DSOURCE_DIR=${source}`,
      `-DSITE_LIST=${path.join(webDir, "site-files.txt")}`,
      `-DSITE_DIR=${built}`,
      `-DCORE_JS=${path.join(siteDir, "padloom-core.js")}`,
      `-DCORE_WASM=${path.join(siteDir, "padloom-core.wasm")}`,
      "-P",
      path.join(webDir, "assemble-site.cmake"),
    ]);
    const files = await filesIn(built);
    assert.ok(!files.includes("private-notes.txt"), files.join(", "));
    assert.deepEqual(files, [...(await listedNames()), "padloom-core.js", "padloom-core.wasm"].sort());
    assert.deepEqual(await keptBy(built), files.filter((name) => name !== "sw.js"));
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
});

test("scripts/release refuses a tree with an untracked file, before it builds anything", async () => {
  const scratch = await mkdtemp(path.join(tmpdir(), "padloom-release-"));
  try {
    const clone = path.join(scratch, "padloom");
    await run("git", ["clone", "-q", "--no-local", repoRoot, clone]);
    // The script as it is in this tree, committed or not.
    await cp(path.join(repoRoot, "scripts/release"), path.join(clone, "scripts/release"));
    await writeFile(path.join(clone, "app/web/site/private-notes.txt"), "not for the release\n");
    const out = path.join(scratch, "out");
    // A release that went on would build for many minutes: the limit ends it.
    const refused = await run(path.join(clone, "scripts/release"), [out], { timeout: 60000 }).then(
      () => assert.fail("scripts/release went on"),
      (error) => error,
    );
    assert.equal(refused.code, 1, refused.stderr);
    assert.match(refused.stderr, /untracked files/);
    assert.match(refused.stderr, /^app\/web\/site\/private-notes\.txt$/m);
    await assert.rejects(readdir(out), { code: "ENOENT" });
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
});
