// Keeps the page's own files so that, after one visit, it opens and converts
// without a network, and never runs a mix of two versions: each build of the
// site has one identity (a hash of its files, written in here and into
// index.html when the site is assembled) and one cache of that name, filled
// whole before the version is used. A new version waits until a page lets it
// take over (the page offers a reload); from then on it serves every new
// page, while each page already open goes on with its own version's files:
// its workers ask for them by name ("worker.js?build=..."). A version's files
// are let go once no open page says it runs that version.

const build = "@PADLOOM_BUILD@";
const siteFiles = ["@PADLOOM_SITE_FILES@"];
const cachePrefix = "padloom-site-";
const cacheName = `${cachePrefix}${build}`;
// A file not kept (none should be) is asked of the network for this long.
const networkWait = 4000;  // ms
// How long an open page has to say which version it runs.
const answerWait = 10000;  // ms

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      // Everything or nothing: a version with a file missing is never used.
      const cache = await caches.open(cacheName);
      try {
        await cache.addAll(siteFiles.map((file) => new Request(file, { cache: "reload" })));
        for (const file of siteFiles) {
          if (!(await caches.match(file, { cacheName }))) throw new Error(`${file} was not kept`);
        }
      } catch (error) {
        await caches.delete(cacheName);
        throw error;
      }
    })(),
  );
});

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
