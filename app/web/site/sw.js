// Keeps the page's own files so that, after one visit, it opens and converts
// without a network. Each request goes to the network first, so a changed site
// is picked up at once, and the kept copy answers when the network does not.

const cacheName = "padloom-site-1";
const siteFiles = [
  "./",
  "index.html",
  "style.css",
  "main.js",
  "converter.js",
  "decimalmark.js",
  "preview.js",
  "summary.js",
  "worker.js",
  "padloom-core.js",
  "padloom-core.wasm",
  "manifest.webmanifest",
  "icons/padloom.svg",
  "icons/padloom-16.png",
  "icons/padloom-32.png",
  "icons/padloom-128.png",
  "icons/padloom-256.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      await cache.addAll(siteFiles.map((file) => new Request(file, { cache: "reload" })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name !== cacheName) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      try {
        const response = await fetch(request);
        if (response.ok) await cache.put(request, response.clone());
        return response;
      } catch (error) {
        const kept = await cache.match(request, { ignoreSearch: true });
        if (kept) return kept;
        if (request.mode === "navigate") {
          const page = await cache.match("index.html");
          if (page) return page;
        }
        throw error;
      }
    })(),
  );
});
