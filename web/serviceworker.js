// The page's service worker, registered only when the page is served over HTTP(S): it keeps
// the page (one file that holds its style, script and module) so that the page opens without a
// network once it has been visited, and keeps nothing else. It answers only requests for the
// page itself, from the cache first; everything else goes to the network untouched, as if it
// were not here. assemble.mjs fills in the cache's name, which changes with the page's bytes,
// so a new page installs a new worker that drops the old copy.
const cacheName = '@CACHE_NAME@';
const pageUrls = [new URL('./', self.location).href, new URL('index.html', self.location).href];

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      const response = await fetch(pageUrls[1], { cache: 'no-cache' });
      if (!response.ok) throw new Error(`the page answered ${response.status}`);
      await cache.put(pageUrls[1], response.clone());
      await cache.put(pageUrls[0], response);
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name !== cacheName && name.startsWith('kirumeo-')) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (!pageUrls.includes(url.href)) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      return (await cache.match(url.href)) ?? fetch(request);
    })(),
  );
});
