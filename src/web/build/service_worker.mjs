// The site's service worker, sw.js, written into a site made by site.mjs;
// run on its own, it writes the worker of a site changed since:
//   node service_worker.mjs SITE
//
// The worker keeps one build: its files in a cache named after the build
// (a digest of every file's digest, so two clones of one commit write the
// same worker), each checked against its digest as it is kept and as it is
// served. It answers only for its own files: the page's addresses (the
// folder and index.html, with any query) are the page, and any other
// address is left to the site, its own file or its 404.
//
// A new build's worker waits while a page of the old one runs: taking over
// an open page would load the new program into its old glue. The page says
// "A new version is ready"; its button, or the next load of the page when
// no other page of the site is open, hands over. A kept copy whose bytes
// are not the build's is dropped and fetched afresh.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

// Kept on the first visit, so that the page, a shared view and every
// example open offline.
const kKept = [
  "index.html",
  "page.js",
  "codemirror_editor.js",
  "page.css",
  "quadrivue.js",
  "quadrivue.wasm",
  "manifest.webmanifest",
  { dir: "examples", ending: ".txt" },
  { dir: "lessons", ending: ".md" },
  { dir: "icons", ending: ".png" },
];

// Kept once a page first asks for them: the recorder's muxer is more than
// the rest of the page, and most visits never record.
const kKeptOnUse = ["vendor/mediabunny.js"];

// The worker itself, for the build, its files' digests and the names it
// keeps at install filled in.
function workerSource(build, files, precached) {
  return `// Written by the site's build; see src/web/build/service_worker.mjs.
"use strict";
const build = ${JSON.stringify(build)};
const files = ${JSON.stringify(files)};
const precached = ${JSON.stringify(precached)};
const scope = self.registration.scope;
const scopePath = new URL(scope).pathname;
const cacheName = "quadrivue-" + build + "-" + scope;

async function digest(response) {
  const hash = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
  return btoa(String.fromCharCode(...new Uint8Array(hash)));
}

// The site's copy of name if it is this build's: what the browser's cache
// holds from the page's own load where the host lets it, else the site's.
async function fetchChecked(name) {
  let problem = "";
  for (const cache of ["default", "reload"]) {
    const response = await fetch(new URL(name, scope), { cache });
    if (!response.ok) problem = "HTTP " + response.status;
    else if ((await digest(response)) === files[name]) return response;
    else problem = "not this build's";
  }
  throw new Error(name + ": " + problem);
}

// What the page that registered the worker hands over of what it holds
// (the program's bytes), so that a host that forbids caching is not asked
// for it twice; the page names the cache as this does.
const handedName = "handed-quadrivue-" + scope;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    const handed = await caches.open(handedName);
    await Promise.all(precached.map(async (name) => {
      const key = new URL(name, scope).href;
      const kept = await cache.match(key);
      if (kept !== undefined && (await digest(kept)) === files[name]) return;
      const given = await handed.match(key);
      if (given !== undefined && (await digest(given)) === files[name]) await cache.put(key, given);
      else await cache.put(key, await fetchChecked(name));
    }));
    await caches.delete(handedName);
  })());
});

// Only the pages of this build are left: the other builds' caches go. The
// first build's worker takes the pages that registered it, so that what
// they fetch from now on (the recorder's muxer) is kept.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    let first = true;
    for (const name of await caches.keys()) {
      if (name.startsWith("quadrivue-") && name.endsWith("-" + scope) && name !== cacheName) {
        first = false;
        await caches.delete(name);
      }
    }
    if (first) await self.clients.claim();
  })());
});

// A page that the user reloads for the new version.
self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "SKIP_WAITING") self.skipWaiting();
});

async function answer(name) {
  const cache = await caches.open(cacheName);
  const key = new URL(name, scope).href;
  const kept = await cache.match(key);
  if (kept !== undefined) {
    if ((await digest(kept)) === files[name]) return kept;
    await cache.delete(key);
  }
  try {
    const fresh = await fetchChecked(name);
    await cache.put(key, fresh.clone());
    return fresh;
  } catch {
    // Another build's copy, or none: what the site gives, as a page
    // without a worker would have it.
    return fetch(new URL(name, scope));
  }
}

// Resolves once worker has left the waiting state, or after a while.
function leftWaiting(worker) {
  return new Promise((resolve) => {
    if (worker.state !== "installed") resolve();
    worker.addEventListener("statechange", () => resolve());
    setTimeout(resolve, 3000);
  });
}

// A load of the page while a new build waits, and no page of the site runs
// the old one but, perhaps, the one in sight (as a reload leaves it; a page
// in a tab behind the one that loads stays the old build's): the new build
// takes over, and the page loads itself again under it. A reload, not a
// Refresh header: that, to an address with a fragment, only scrolls.
const reloadPage = '<!DOCTYPE html><html lang="en"><meta charset="utf-8"><title>Quadrivue</title>' +
  "<script>location.reload()</script></html>";
async function noOtherPage() {
  const pages = await self.clients.matchAll({ type: "window" });
  return pages.length === 0 || (pages.length === 1 && pages[0].visibilityState === "visible");
}
async function openPage() {
  const waiting = self.registration.waiting;
  if (waiting !== null && (await noOtherPage())) {
    waiting.postMessage({ type: "SKIP_WAITING" });
    await leftWaiting(waiting);
    return new Response(reloadPage, {
      headers: { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" },
    });
  }
  return answer("index.html");
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  const path = new URL(request.url).pathname.slice(scopePath.length);
  const name = path === "" ? "index.html" : path;
  if (!Object.hasOwn(files, name)) return;
  event.respondWith(name === "index.html" && request.mode === "navigate" ? openPage() : answer(name));
});
`;
}

/**
 * @param {string} site
 * @param {(string | { dir: string, ending: string })[]} kept
 * @returns {string[]} the kept files' paths in the site
 */
function keptFiles(site, kept) {
  return kept.flatMap((entry) =>
    typeof entry === "string"
      ? [entry]
      : readdirSync(join(site, entry.dir))
          .filter((name) => name.endsWith(entry.ending))
          .sort()
          .map((name) => `${entry.dir}/${name}`),
  );
}

export function writeServiceWorker(site) {
  const precached = keptFiles(site, kKept);
  const files = Object.fromEntries(
    [...precached, ...kKeptOnUse].map((name) => [name, createHash("sha256").update(readFileSync(join(site, name))).digest("base64")]),
  );
  const build = createHash("sha256").update(JSON.stringify(files)).digest("hex").slice(0, 16);
  writeFileSync(join(site, "sw.js"), workerSource(build, files, precached));
  return build;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { positionals } = parseArgs({ allowPositionals: true });
  if (positionals.length !== 1) {
    console.error("usage: service_worker.mjs SITE");
    process.exit(2);
  }
  writeServiceWorker(positionals[0]);
}
