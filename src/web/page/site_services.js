// What the site offers beyond the page, asked for once the first frame is
// drawn so that nothing of it delays that frame: the web app manifest
// (installing the page) and the service worker (sw.js, which precaches the
// page, its program and the examples, so that they open offline).
//
// Where neither can be had (a page opened from disk, a frame sandboxed
// without same-origin rights, a private window) the page runs as it is and
// says nothing: the browser throws on merely looking at the service worker
// container there, so every use is inside a try.
//
// A new build of the site waits until this page is closed or the user takes
// it (the note under the view): this page keeps its own program meanwhile.
import { elementById } from "./page_elements.js";
import { programBytes } from "./program_binary.js";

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

// How often an open page asks whether the site has a new build, besides
// when it is shown again.
const kUpdateCheckMs = 60 * 60 * 1000;

/**
 * Says once that a new build is ready, with the button that takes it: the
 * new worker, which waits while this page runs the old program, is asked to
 * take over, and the page is loaded again under it.
 * @param {ServiceWorkerContainer} container
 * @param {ServiceWorkerRegistration} registration
 */
function offerNewVersion(container, registration) {
  const note = elementById(document, "update-note", HTMLElement);
  if (note.childElementCount > 0) return;
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = "Reload to use it";
  button.addEventListener("click", () => {
    button.disabled = true;
    container.addEventListener("controllerchange", () => location.reload(), { once: true });
    const waiting = registration.waiting;
    if (waiting === null) location.reload();
    else waiting.postMessage({ type: "SKIP_WAITING" });
  });
  note.append("A new version is ready. ", button);
}

/**
 * Calls `ready` when a worker of a new build has installed while this page
 * runs: one found after this page's own, or waiting when it came.
 * @param {ServiceWorkerRegistration} registration
 * @param {() => void} ready
 */
function watchForNewBuild(registration, ready) {
  if (registration.waiting !== null && registration.active !== null) ready();
  let hadWorker = registration.active !== null || registration.waiting !== null;
  registration.addEventListener("updatefound", () => {
    const worker = registration.installing;
    const isUpdate = hadWorker;
    hadWorker = true;
    if (worker === null || !isUpdate) return;
    worker.addEventListener("statechange", () => {
      if (worker.state === "installed" || worker.state === "activated") ready();
    });
  });
  const check = () => registration.update().catch(() => {});
  setInterval(check, kUpdateCheckMs);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") check();
  });
}

// The program's bytes, which this page holds for its restarts, handed to a
// first worker (in a cache that sw.js reads as it installs), so that it
// need not fetch them again where the host forbids the browser to keep them.
async function handOverProgram() {
  const bytes = await programBytes();
  if (bytes === undefined) return;
  const cache = await caches.open(`handed-quadrivue-${new URL("./", location.href).href}`);
  await cache.put(
    new URL("quadrivue.wasm", location.href).href,
    new Response(bytes, { headers: { "Content-Type": "application/wasm" } }),
  );
}

async function registerServiceWorker() {
  try {
    if (!("serviceWorker" in navigator)) return;
    const container = navigator.serviceWorker;
    const handing = container.controller === null;
    if (handing) await handOverProgram().catch(() => {});
    const registration = await container.register("sw.js");
    // A worker already in place installs nothing now: nothing reads them.
    if (handing && registration.installing === null && registration.waiting === null) {
      caches.delete(`handed-quadrivue-${new URL("./", location.href).href}`).catch(() => {});
    }
    watchForNewBuild(registration, () => offerNewVersion(container, registration));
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
