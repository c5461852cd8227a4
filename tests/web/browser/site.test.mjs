// The assembled site's files, without a browser: what sw.js keeps and its
// identity, and that the site is made of the files site-files.txt names, the
// licence and the sample, and of no other.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { cp, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { promisify } from "node:util";
import { assembleSite, keptBy, repoRoot, siteDir } from "./harness.mjs";

const run = promisify(execFile);
const webDir = path.join(repoRoot, "app/web");

async function filesIn(folder) {
  return (await readdir(folder, { recursive: true, withFileTypes: true }))
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)))
    .sort();
}

async function listedNames() {
  return (await readFile(path.join(webDir, "site-files.txt"), "utf8"))
    .split("\n")
    .filter((line) => line && !line.startsWith("#"));
}

const sha256 = async (file) => createHash("sha256").update(await readFile(file)).digest("hex");

// What every download holds beside its programs.
const shared = ["LICENSE", "examples/sample-board.pcb", "examples/sample-board.txt"];

test("the built sw.js names one identity and every other file of the site with its SHA-256, and the page knows the identity", async () => {
  const files = await filesIn(siteDir);
  const { build, files: kept } = await keptBy(siteDir);
  assert.deepEqual(Object.keys(kept).sort(), ["./", ...files.filter((name) => name !== "sw.js")].sort());
  for (const name of files.filter((name) => name !== "sw.js")) {
    assert.equal(kept[name], await sha256(path.join(siteDir, name)), name);
  }
  assert.equal(kept["./"], kept["index.html"], "the page's address is index.html");
  const page = await readFile(path.join(siteDir, "index.html"), "utf8");
  assert.ok(page.includes(`<meta name="padloom-build" content="${build}">`), "index.html names the build");
  // The licence and the sample, as the other downloads ship them.
  for (const name of shared) {
    assert.ok((await readFile(path.join(siteDir, name))).equals(await readFile(path.join(repoRoot, name))), name);
  }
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
    await assembleSite(built, { source });
    const files = await filesIn(built);
    assert.ok(!files.includes("private-notes.txt"), files.join(", "));
    assert.deepEqual(files, [...(await listedNames()), ...shared, "padloom-core.js", "padloom-core.wasm"].sort());
    assert.deepEqual(Object.keys((await keptBy(built)).files).sort(), ["./", ...files.filter((name) => name !== "sw.js")].sort());
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
});

test("a change to any one file of the site, sw.js alone included, gives a new build identity", async () => {
  const scratch = await mkdtemp(path.join(tmpdir(), "padloom-site-"));
  try {
    const identity = async (name, change) => {
      const source = path.join(scratch, `source-${name ?? "as-is"}`);
      await cp(path.join(webDir, "site"), source, { recursive: true });
      if (change) await writeFile(path.join(source, name), change(await readFile(path.join(source, name), "utf8")));
      const built = path.join(scratch, `site-${name ?? "as-is"}`);
      await assembleSite(built, { source });
      return { built, ...(await keptBy(built)) };
    };
    const before = await identity(null);
    assert.equal(before.build, (await keptBy(siteDir)).build, "the same files, the same identity");
    const note = (text) => `${text}\n// a note\n`;
    for (const name of ["sw.js", "main.js", "README.txt"]) {
      const after = await identity(name, name === "README.txt" ? (text) => `${text}\n` : note);
      assert.notEqual(after.build, before.build, `${name} changed`);
      // Only the changed file and the two that name the identity differ.
      const differ = [];
      for (const file of await filesIn(before.built)) {
        if (!(await readFile(path.join(before.built, file))).equals(await readFile(path.join(after.built, file)))) differ.push(file);
      }
      assert.deepEqual(differ, [...new Set(["index.html", name, "sw.js"])].sort(), name);
    }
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
