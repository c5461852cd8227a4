// Keeps the page's own files so that, after one visit, it opens and converts
// without a network, and never runs a mix of two versions: each build of the
// site has one identity (a hash of its files, written in here when the site is
// assembled) and one cache of that name, filled whole before the version is
// used. A page is served its files from its version's cache alone; a new
// version waits until the page lets it take over (the page offers a reload).

const build = "@PADLOOM_BUILD@";
const siteFiles = ["@PADLOOM_SITE_FILES@"];
const cacheName = `padloom-site-${build}`;
// A file not kept (none should be) is asked of the network for this long.
const networkWait = 4000;  // ms

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      // Everything or nothing: a version with a file missing is never used.
      const cache = await caches.open(cacheName);
      try {
        await cache.addAll(siteFiles.map((file) => new Request(file, { cache: "reload" })));
      } catch (error) {
        await caches.delete(cacheName);
        throw error;
      }
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name !== cacheName && name.startsWith("padloom-site-")) await caches.delete(name);
      }
    })(),
  );
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  else if (event.data === "build" && event.source) event.source.postMessage({ build });
});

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
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      const kept =
        (await cache.match(request, { ignoreSearch: true })) ??
        (request.mode === "navigate" ? await cache.match("index.html") : undefined);
      if (kept) return kept;
      // Not part of this version: the network's answer as it is, not kept.
      return withinWait(fetch(request));
    })(),
  );
});
