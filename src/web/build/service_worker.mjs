// The site's service worker, sw.js, written by Workbox into a site made by
// site.mjs; run on its own, it writes the worker of a site changed since:
//   node service_worker.mjs --tools DIR SITE
import { createRequire } from "node:module";
import { join } from "node:path";
import { parseArgs } from "node:util";

// Precached on the first visit, so that the page, a shared view and every
// example open offline, and Record works there. Each file's revision is a hash of its bytes: a new
// build's worker differs wherever a file does, replaces the old one at once
// and drops what it no longer lists.
export async function writeServiceWorker(generateSW, site) {
  const { warnings } = await generateSW({
    globDirectory: site,
    globPatterns: [
      "index.html",
      "page.js",
      "page.css",
      "quadrivue.js",
      "quadrivue.wasm",
      "examples/*.txt",
      // The recordings' muxer, so that Record works offline too.
      "vendor/mediabunny.js",
      "manifest.webmanifest",
      "icons/*.png",
    ],
    swDest: join(site, "sw.js"),
    cacheId: "quadrivue",
    skipWaiting: true,
    clientsClaim: true,
    cleanupOutdatedCaches: true,
    // Any address of the page (?collection=, ?embed, a #view= fragment that
    // never reaches the worker) opens the page itself.
    navigateFallback: "index.html",
    inlineWorkboxRuntime: true,
    sourcemap: false,
    mode: "production",
  });
  for (const warning of warnings) console.error(`service_worker.mjs: workbox: ${warning}`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { values, positionals } = parseArgs({ options: { tools: { type: "string" } }, allowPositionals: true });
  if (values.tools === undefined || positionals.length !== 1) {
    console.error("usage: service_worker.mjs --tools DIR SITE");
    process.exit(2);
  }
  const require = createRequire(join(values.tools, "package.json"));
  await writeServiceWorker(require("workbox-build").generateSW, positionals[0]);
}
