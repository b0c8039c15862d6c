// The page's weight and the time from navigation to its first frame, in
// headless Chromium driven over its DevTools pipe (no npm package needed),
// with the site served here as a static host serves it: each file's
// precompressed .gz sibling when the browser takes gzip (or its .br sibling,
// for the phone's second row, as hosts that serve brotli do).
//   node bench/web/page_load.mjs SITE_DIR CHROMIUM [LOADS]
// Every load is cold: the browser's cache is off and each load comes after
// about:blank; one more load before them is not counted. The time is the
// page's own performance.now() when the first frame's last console line is
// shown (window.quadrivue.firstFrameTime). The loads run twice: as the
// machine is, and on a slow phone (150 ms round trip, 200,000 B/s down,
// 93,750 B/s up, the processor slowed four times: the mobile profile of
// common page audits). The requests counted are those the browser began
// before the first frame, the page's own address included. The phone's
// network floor is two round trips (the page's, then everything it names
// at once) and the bytes of a first visit as served; its two rows take
// their loads in turn, so that the machine's load falls on both alike.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";

const [siteDir, chromium, loadsText = "20"] = process.argv.slice(2);
const loads = Number(loadsText);
if (!siteDir || !chromium || !(loads > 0)) {
  console.error("usage: page_load.mjs SITE_DIR CHROMIUM [LOADS]");
  process.exit(2);
}

const kSlowPhone = {
  network: { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 93750 },
  cpuRate: 4,
};

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".map": "application/json",
};

// Resolves to the server's address; it serves SITE_DIR, and a file's
// `encoding` sibling (.gz or .br) in its place when the request accepts it.
function serve(root, encoding = "gzip") {
  const suffix = encoding === "br" ? ".br" : ".gz";
  const accepted = encoding === "br" ? /\bbr\b/ : /\bgzip\b/;
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (!file.startsWith(normalize(root) + sep) || !existsSync(file) || statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      "Content-Type": kTypes[extname(file)] ?? "application/octet-stream",
      "Cache-Control": "no-cache",
      Vary: "Accept-Encoding",
    };
    let body = file;
    if (accepted.test(request.headers["accept-encoding"] ?? "") && existsSync(file + suffix)) {
      body = file + suffix;
      headers["Content-Encoding"] = encoding;
    }
    response.writeHead(200, headers).end(readFileSync(body));
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

function filesUnder(dir, prefix = "") {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesUnder(path, prefix + name + "/") : [prefix + name];
  });
}

// The files a first visit fetches, as they travel.
function weight() {
  const groups = { WASM: [], JS: [], "HTML, CSS, example": [] };
  const fetched = /^(index\.html|page\.css|page\.js|quadrivue\.js|quadrivue\.wasm|examples\/tovTrans1A\.txt)$/;
  for (const file of filesUnder(siteDir).filter((f) => fetched.test(f))) {
    if (file.endsWith(".wasm")) groups.WASM.push(file);
    else if (file.endsWith(".js")) groups.JS.push(file);
    else groups["HTML, CSS, example"].push(file);
  }
  const rows = [];
  for (const [kind, files] of Object.entries(groups)) {
    const size = (name) => readFileSync(join(siteDir, name)).length;
    const sum = (suffix) => files.reduce((total, file) => total + size(file + suffix), 0);
    rows.push({ kind, files: files.sort(), bytes: sum(""), gzipped: sum(".gz"), brotli: sum(".br") });
  }
  return rows;
}

// One DevTools connection over fds 3 (to the browser) and 4 (from it):
// JSON messages, each ended by a NUL byte.
class Pipe {
  constructor(child) {
    this.out = child.stdio[3];
    this.pending = new Map();
    this.nextId = 1;
    this.listeners = [];
    let buffered = "";
    child.stdio[4].on("data", (chunk) => {
      buffered += chunk.toString("utf8");
      let end;
      while ((end = buffered.indexOf("\0")) !== -1) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        if (message.method !== undefined) {
          for (const listener of this.listeners) listener(message);
          continue;
        }
        const waiter = this.pending.get(message.id);
        if (waiter === undefined) continue;
        this.pending.delete(message.id);
        if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
        else waiter.resolve(message.result);
      }
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId !== undefined) message.sessionId = sessionId;
    this.out.write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(pipe, session, expression, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const { result } = await pipe.send(
      "Runtime.evaluate",
      { expression, returnByValue: true },
      session,
    );
    if (result.value !== null && result.value !== undefined && result.value !== false) {
      return result.value;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
    await sleep(5);
  }
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// Each cold load's first frame time and the requests begun before it,
// under `profile` (null: no throttling), for each of `urls`, loaded in turn.
async function firstFrames(urls, profile) {
  const browserProfile = mkdtempSync(join(tmpdir(), "quadrivue-load-"));
  const flags = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${browserProfile}`,
    "--remote-debugging-pipe",
    "--window-size=1320,1000",
  ];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const child = spawn(chromium, flags, { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
  try {
    const pipe = new Pipe(child);
    const loadsSeen = urls.map(() => []);
    for (let i = -1; i < loads; ++i) for (const [which, url] of urls.entries()) {
      // A fresh context for every load: nothing kept from the last one.
      const { browserContextId } = await pipe.send("Target.createBrowserContext");
      const { targetId } = await pipe.send("Target.createTarget", { url: "about:blank", browserContextId });
      const { sessionId } = await pipe.send("Target.attachToTarget", { targetId, flatten: true });
      await pipe.send("Network.enable", {}, sessionId);
      await pipe.send("Network.setCacheDisabled", { cacheDisabled: true }, sessionId);
      if (profile !== null) {
        await pipe.send("Network.emulateNetworkConditions", profile.network, sessionId);
        await pipe.send("Emulation.setCPUThrottlingRate", { rate: profile.cpuRate }, sessionId);
      }
      const requests = [];
      const listener = (message) => {
        if (message.sessionId === sessionId && message.method === "Network.requestWillBeSent") {
          requests.push({ url: message.params.request.url, at: message.params.timestamp });
        }
      };
      pipe.listeners.push(listener);
      await pipe.send("Page.navigate", { url }, sessionId);
      const time = await waitFor(
        pipe,
        sessionId,
        "window.quadrivue && typeof window.quadrivue.firstFrameTime === 'number' && " +
          "window.quadrivue.firstFrameTime",
        60000,
      );
      pipe.listeners.splice(pipe.listeners.indexOf(listener), 1);
      // Times of the network domain are seconds from one origin; the first
      // request is the page's own, at its navigation.
      const start = requests[0].at;
      const before = requests.filter((r) => (r.at - start) * 1000 <= time);
      await pipe.send("Target.disposeBrowserContext", { browserContextId });
      // One load first, not counted: it also starts the browser's page and
      // GPU processes.
      if (i >= 0) loadsSeen[which].push({ time, requests: before.map((r) => new URL(r.url).pathname) });
    }
    await pipe.send("Browser.close").catch(() => {});
    return loadsSeen;
  } finally {
    // The profile goes once the browser has let go of it.
    const exited = new Promise((resolve) => child.once("exit", resolve));
    if (child.exitCode === null) child.kill("SIGTERM");
    await Promise.race([exited, sleep(10000)]);
    // Its helper processes may still be writing there a moment longer;
    // a profile that outlives that is left in the temporary folder.
    try {
      rmSync(browserProfile, { recursive: true, force: true, maxRetries: 10, retryDelay: 300 });
    } catch (error) {
      console.error(`page_load.mjs: ${browserProfile} is left behind (${error.code ?? error})`);
    }
  }
}

const rows = weight();
console.log("What a first visit fetches before the first frame:");
console.log("| Part | Files | Bytes | gzip -9 | brotli |");
console.log("|---|---|---|---|---|");
const total = { bytes: 0, gzipped: 0, brotli: 0 };
for (const row of rows) {
  for (const key of Object.keys(total)) total[key] += row[key];
  console.log(`| ${row.kind} | ${row.files.length} | ${row.bytes} | ${row.gzipped} | ${row.brotli} |`);
}
console.log(`| all | | ${total.bytes} | ${total.gzipped} | ${total.brotli} |`);
console.log("");

const servers = { gzip: await serve(siteDir, "gzip"), br: await serve(siteDir, "br") };
// The bytes of a first visit as each server sends them.
const served = { gzip: total.gzipped, br: total.brotli };
try {
  for (const [name, profile, encodings] of [
    ["this machine", null, ["gzip"]],
    ["a slow phone", kSlowPhone, ["gzip", "br"]],
  ]) {
    const seen = await firstFrames(
      encodings.map((encoding) => servers[encoding].url),
      profile,
    );
    for (const [which, encoding] of encodings.entries()) {
      const times = seen[which].map((load) => load.time).sort((a, b) => a - b);
      const counts = seen[which].map((load) => load.requests.length).sort((a, b) => a - b);
      const how = encoding === "br" ? "brotli" : "gzip";
      console.log(`Navigation to the first frame on ${name}, served with ${how}, ${times.length} cold loads:`);
      console.log(
        `median ${percentile(times, 50).toFixed(1)} ms, 95th percentile ` +
          `${percentile(times, 95).toFixed(1)} ms (min ${times[0].toFixed(1)}, max ` +
          `${times[times.length - 1].toFixed(1)})`,
      );
      if (profile !== null) {
        const floor = 2 * profile.network.latency + (1000 * served[encoding]) / profile.network.downloadThroughput;
        console.log(
          `network floor ${floor.toFixed(0)} ms (two round trips and ${served[encoding]} bytes): ` +
            `median ${(percentile(times, 50) / floor).toFixed(2)} times it, 95th percentile ` +
            `${(percentile(times, 95) / floor).toFixed(2)} times`,
        );
      }
      console.log(
        `requests before the first frame: ${counts[0]} to ${counts[counts.length - 1]} ` +
          `(${[...new Set(seen[which].flatMap((load) => load.requests))].join(" ")})`,
      );
      console.log("");
    }
  }
} finally {
  for (const server of Object.values(servers)) server.close();
}
