// The site's service worker: keeps every file of the site (the player's and the
// course's, as course/files.json lists them) so that the course plays on and
// resumes with the network cut. Registered by the page as
// service-worker.js?version=V, V the site's version in files.json: a site written
// anew has a new version, so the browser installs a new worker, which keeps the new
// files whole in a cache of their own and drops the old version's when it takes over.
//
// While the network answers, every request goes to it and the learner gets the site
// as the server has it now; only when it does not answer do the kept files stand in.
const version = new URL(self.location.href).searchParams.get("version") || "";
const scope = self.registration.scope;
// One origin may hold several sites, each with its own scope: their caches are told apart.
const cachePrefix = "salescourse " + scope + " ";
const cacheName = cachePrefix + version;

// The site's files by their addresses: the page itself, the player's files, and the course's.
function siteUrls(list) {
  const names = ["./", "course/files.json", "course/app.webmanifest", ...list.offline.player,
    ...list.files.map((name) => "course/" + encodeURIComponent(name))];
  return names.map((name) => new URL(name, scope).href);
}

async function keepSite() {
  // Past the browser's HTTP cache: the files of this version, not ones kept from an older one.
  const response = await fetch(new Request("course/files.json", { cache: "no-cache" }));
  if (!response.ok) throw new Error("course/files.json: " + response.status);
  const list = await response.clone().json();
  if (!list.offline || list.offline.version !== version) {
    throw new Error("the site changed while its files were being kept: the next visit keeps the new one");
  }
  const cache = await caches.open(cacheName);
  // All or nothing: addAll keeps none when one file fails.
  await cache.addAll(siteUrls(list).map((url) => new Request(url, { cache: "no-cache" })));
  await cache.put(new URL("course/files.json", scope).href, response);
}

self.addEventListener("install", (event) => {
  // The new version takes over at once: pages it takes over ask the network first, as before.
  event.waitUntil(keepSite().then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// Whether the version's own files list this address (those only the install writes,
// so that the kept version stays whole).
async function kept(cache, url) {
  const listed = await cache.match(new URL("course/files.json", scope).href);
  if (!listed) return false;
  const address = new URL(url);
  address.search = "";
  return siteUrls(await listed.json()).includes(address.href);
}

async function networkFirst(request) {
  const cache = await caches.open(cacheName);
  try {
    const response = await fetch(request);
    // What the site has besides its own files (a learner settings file the address
    // names) is kept as it was last fetched, so that an offline reload finds it too.
    if (response.ok && !(await kept(cache, request.url))) await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const found = await cache.match(request) ||
      (request.mode === "navigate" ? await cache.match(request, { ignoreSearch: true }) : undefined);
    if (found) return found;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  event.respondWith(networkFirst(request));
});
