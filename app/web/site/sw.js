// Keeps the page's own files so that, after one visit, it opens and converts
// without a network, and never runs a mix of two versions: each build of the
// site has one identity (a hash of all its files, this one's template
// included, written in here and into index.html when the site is assembled)
// and one cache of that name, filled whole before the version is used. A new
// version waits until a page lets it take over (the page offers a reload);
// from then on it serves every new page, while each page already open goes on
// with its own version's files: its workers ask for them by name
// ("worker.js?build=..."). A version's files are let go once neither the
// active worker nor any open page runs that version.

const build = "@PADLOOM_BUILD@";
// Each file of this version, with its SHA-256.
const siteFiles = { "@PADLOOM_SITE_FILES@": "" };
const cachePrefix = "padloom-site-";
const cacheName = `${cachePrefix}${build}`;
// A file not kept (none should be) is asked of the network for this long.
const networkWait = 4000;  // ms
// How long an open page has to say which version it runs.
const answerWait = 10000;  // ms

self.addEventListener("install", (event) => {
  event.waitUntil(keepVersion());
});

function hex(digest) {
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

// One file as this version has it, past the browser's HTTP cache; a file
// that is missing or another version's (met while a site is being uploaded
// file by file) fails the install.
async function fetchChecked(file, hash) {
  const response = await fetch(new Request(file, { cache: "reload" }));
  if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest("SHA-256", body)) !== hash) throw new Error(`${file} is not this version's`);
  // The bytes as checked, with their type: a header such as the server's
  // Content-Encoding or Content-Length no longer holds for them.
  const type = response.headers.get("Content-Type");
  return new Response(body, { headers: type ? { "Content-Type": type } : {} });
}

// Everything or nothing: every file is fetched and checked before any is
// kept, so an install that fails has touched no cache, and the version that
// runs keeps its own whole.
async function keepVersion() {
  const files = Object.entries(siteFiles);
  const responses = await Promise.all(files.map(([file, hash]) => fetchChecked(file, hash)));
  const existed = await caches.has(cacheName);
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(files.map(([file], i) => cache.put(file, responses[i])));
  } catch (error) {
    if (!existed) await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener("activate", (event) => {
  event.waitUntil(tidy());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  else if (event.data === "tidy") event.waitUntil(tidy());
  else if (event.data === "build" && event.source) event.source.postMessage({ build });
});

// The version an open page runs, or null when it does not say in time.
function versionOf(page) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve(null), answerWait);
    channel.port1.onmessage = (event) => {
      clearTimeout(timer);
      resolve(typeof event.data === "string" ? event.data : null);
    };
    page.postMessage("which-build", [channel.port2]);
  });
}

// Lets go of the files of every version that neither this worker nor an open
// page runs. Nothing is let go while a newer version is on its way (its
// cache is being filled) or while a page has not said which version it runs.
async function tidy() {
  if (self.registration.installing || self.registration.waiting) return;
  const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const versions = await Promise.all(pages.map(versionOf));
  if (versions.includes(null)) return;
  const kept = new Set([cacheName, ...versions.map((version) => `${cachePrefix}${version}`)]);
  for (const name of await caches.keys()) {
    if (name.startsWith(cachePrefix) && !kept.has(name)) await caches.delete(name);
  }
}

function withinWait(promise) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the network did not answer")), networkWait);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  // A page's load gets this version; a file asked for by name, its version's.
  const version = (request.mode !== "navigate" && url.searchParams.get("build")) || build;
  event.respondWith(
    (async () => {
      const name = `${cachePrefix}${version}`;
      const kept =
        (await caches.match(request, { cacheName: name, ignoreSearch: true })) ??
        (request.mode === "navigate" ? await caches.match("index.html", { cacheName: name }) : undefined);
      if (kept) return kept;
      // Another version's file that is not kept: the network would give this
      // version's, a mix. The page's worker fails to start instead.
      if (version !== build) return Response.error();
      // Not part of this version: the network's answer as it is, not kept.
      return withinWait(fetch(request));
    })(),
  );
});
