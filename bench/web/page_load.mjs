// The page's weight and the time from navigation to its first frame, in
// headless Chromium driven over its DevTools pipe (no npm package needed).
//   node bench/web/page_load.mjs SITE_DIR URL CHROMIUM [LOADS]
// Every load is cold: the browser's cache is off and each load comes after
// about:blank; one more load before them is not counted. The time is the page's own performance.now() when the first
// frame's last console line is shown (window.quadrivue.firstFrameTime).
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

const [siteDir, url, chromium, loadsText = "20"] = process.argv.slice(2);
const loads = Number(loadsText);
if (!siteDir || !url || !chromium || !(loads > 0)) {
  console.error("usage: page_load.mjs SITE_DIR URL CHROMIUM [LOADS]");
  process.exit(2);
}

function filesUnder(dir, prefix = "") {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesUnder(path, prefix + name + "/") : [prefix + name];
  });
}

function weight() {
  const groups = { WASM: [], JS: [], data: [] };
  for (const file of filesUnder(siteDir)) {
    if (file.endsWith(".wasm")) groups.WASM.push(file);
    else if (file.endsWith(".js")) groups.JS.push(file);
    else groups.data.push(file);
  }
  const rows = [];
  for (const [kind, files] of Object.entries(groups)) {
    let bytes = 0;
    let gzipped = 0;
    for (const file of files) {
      const content = readFileSync(join(siteDir, file));
      bytes += content.length;
      gzipped += gzipSync(content, { level: 9 }).length;
    }
    rows.push({ kind, files: files.sort(), bytes, gzipped });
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
    let buffered = "";
    child.stdio[4].on("data", (chunk) => {
      buffered += chunk.toString("utf8");
      let end;
      while ((end = buffered.indexOf("\0")) !== -1) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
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

async function firstFrameTimes() {
  const profile = mkdtempSync(join(tmpdir(), "quadrivue-load-"));
  const flags = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    "--remote-debugging-pipe",
    "--window-size=1320,1000",
  ];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const child = spawn(chromium, flags, { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
  try {
    const pipe = new Pipe(child);
    const { targetId } = await pipe.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await pipe.send("Target.attachToTarget", { targetId, flatten: true });
    await pipe.send("Network.enable", {}, sessionId);
    await pipe.send("Network.setCacheDisabled", { cacheDisabled: true }, sessionId);
    const times = [];
    // One load first, not counted: it also starts the browser's page and
    // GPU processes.
    for (let i = -1; i < loads; ++i) {
      await pipe.send("Page.navigate", { url: "about:blank" }, sessionId);
      await waitFor(pipe, sessionId, "location.href === 'about:blank'", 10000);
      await pipe.send("Page.navigate", { url }, sessionId);
      const time = await waitFor(
        pipe,
        sessionId,
        "window.quadrivue && typeof window.quadrivue.firstFrameTime === 'number' && " +
          "window.quadrivue.firstFrameTime",
        30000,
      );
      if (i >= 0) times.push(time);
    }
    await pipe.send("Browser.close").catch(() => {});
    return times;
  } finally {
    child.kill("SIGTERM");
    await sleep(200);
    rmSync(profile, { recursive: true, force: true });
  }
}

const rows = weight();
console.log("| Part | Files | Bytes | gzip -9 |");
console.log("|---|---|---|---|");
let total = 0;
let totalGzipped = 0;
for (const row of rows) {
  total += row.bytes;
  totalGzipped += row.gzipped;
  console.log(`| ${row.kind} | ${row.files.length} | ${row.bytes} | ${row.gzipped} |`);
}
console.log(`| all | | ${total} | ${totalGzipped} |`);
console.log("");

const times = (await firstFrameTimes()).sort((a, b) => a - b);
console.log(`Navigation to the first frame, ${times.length} cold loads:`);
console.log(
  `median ${percentile(times, 50).toFixed(1)} ms, 95th percentile ` +
    `${percentile(times, 95).toFixed(1)} ms (min ${times[0].toFixed(1)}, max ` +
    `${times[times.length - 1].toFixed(1)})`,
);
