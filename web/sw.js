// The offline worker: keeps a copy of the game so it starts without a
// connection. Pages go network first (updates arrive at once), every other
// file cache first (file names change with every release); the daily
// board's API (/api/) goes to the network alone.
const CACHE = 'orvalith-v1';

const cachedCopy = (request) => caches.open(CACHE).then((cache) => cache.match(request));

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // The daily board's API is live data: never from the copy.
  if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.startsWith('/api/')) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).then((response) => {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
      return response;
    }, () => cachedCopy(request).then((cached) => cached || Response.error())));
    return;
  }
  event.respondWith(cachedCopy(request).then((cached) => cached || fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  })));
});
