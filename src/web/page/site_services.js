// What the site offers beyond the page, asked for once the first frame is
// drawn so that nothing of it delays that frame: the web app manifest
// (installing the page) and the service worker (sw.js, which precaches the
// page, its program and the examples, so that they open offline).
//
// Where neither can be had (a page opened from disk, a frame sandboxed
// without same-origin rights, a private window) the page runs as it is and
// says nothing: the browser throws on merely looking at the service worker
// container there, so every use is inside a try.

/** @returns {boolean} whether the page came from a web server */
function served() {
  return location.protocol === "http:" || location.protocol === "https:";
}

function linkManifest() {
  if (document.querySelector('link[rel="manifest"]') !== null) return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "manifest.webmanifest";
  document.head.appendChild(link);
}

async function registerServiceWorker() {
  try {
    if (!("serviceWorker" in navigator)) return;
    await navigator.serviceWorker.register("sw.js");
  } catch {
    // No worker: the page goes on without working offline.
  }
}

// To be called after the first frame.
export function offerSiteServices() {
  if (!served()) return;
  linkManifest();
  registerServiceWorker();
}
