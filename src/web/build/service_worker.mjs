// The site's service worker, sw.js, written into a site made by site.mjs;
// run on its own, it writes the worker of a site changed since:
//   node service_worker.mjs SITE
//
// The worker keeps one build: its files in a cache named after the build
// (a digest of every file's digest, so two clones of one commit write the
// same worker), each checked against its digest as it is kept and as it is
// served. A new build's worker waits until the pages of the old one are
// gone or one of them asks for it (the page's "A new version is ready"):
// taking over an open page would load the new program into its old glue. A
// kept copy whose bytes are not the build's is dropped and fetched afresh.
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

// Kept on the first visit, so that the page, a shared view and every
// example open offline, and Record works there (the muxer in vendor/).
const kKept = [
  "index.html",
  "page.js",
  "page.css",
  "quadrivue.js",
  "quadrivue.wasm",
  "manifest.webmanifest",
  "vendor/mediabunny.js",
  { dir: "examples", ending: ".txt" },
  { dir: "lessons", ending: ".md" },
  { dir: "icons", ending: ".png" },
];

// The worker itself, for the build and files filled in. Any address of the
// page (?collection=, ?embed, a #view= fragment that never reaches the
// worker) opens the page itself.
function workerSource(build, files) {
  return `// Written by the site's build; see src/web/build/service_worker.mjs.
"use strict";
const build = ${JSON.stringify(build)};
const files = ${JSON.stringify(files)};
const scope = self.registration.scope;
const cacheName = "quadrivue-" + build + "-" + scope;

async function digest(response) {
  const hash = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer());
  return btoa(String.fromCharCode(...new Uint8Array(hash)));
}

// The site's copy of name, bypassing the HTTP cache, if it is this build's.
async function fetchChecked(name) {
  const response = await fetch(new URL(name, scope), { cache: "reload" });
  if (!response.ok) throw new Error(name + ": HTTP " + response.status);
  if ((await digest(response)) !== files[name]) throw new Error(name + " is not this build's");
  return response;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await Promise.all(Object.keys(files).map(async (name) => {
      const key = new URL(name, scope).href;
      const kept = await cache.match(key);
      if (kept !== undefined && (await digest(kept)) === files[name]) return;
      await cache.put(key, await fetchChecked(name));
    }));
  })());
});

// Only the pages of this build are left: the other builds' caches go.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("quadrivue-") && name.endsWith("-" + scope) && name !== cacheName) {
        await caches.delete(name);
      }
    }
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

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  const path = new URL(request.url).pathname.slice(new URL(scope).pathname.length);
  const name = path in files ? path : request.mode === "navigate" ? "index.html" : null;
  if (name !== null) event.respondWith(answer(name));
});
`;
}

/** @param {string} site @returns {string[]} the kept files' paths in the site */
function keptFiles(site) {
  return kKept.flatMap((entry) =>
    typeof entry === "string"
      ? [entry]
      : readdirSync(join(site, entry.dir))
          .filter((name) => name.endsWith(entry.ending))
          .sort()
          .map((name) => `${entry.dir}/${name}`),
  );
}

export function writeServiceWorker(site) {
  const files = Object.fromEntries(
    keptFiles(site).map((name) => [name, createHash("sha256").update(readFileSync(join(site, name))).digest("base64")]),
  );
  const build = createHash("sha256").update(JSON.stringify(files)).digest("hex").slice(0, 16);
  writeFileSync(join(site, "sw.js"), workerSource(build, files));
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
