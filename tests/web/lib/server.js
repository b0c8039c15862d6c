// A static file server on 127.0.0.1 at a free port: the built page at the
// root, and further folders under prefixes of their own (collections that
// only the tests use), so the page fetches them as same-site relative URLs.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

/** @type {Record<string, string>} */
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.map': 'application/json',
};

// mounts: { '/': folder, '/fixtures/': folder, ... }; the longest prefix wins.
/** @param {Record<string, string>} mounts @param {string} urlPath */
function fileFor(mounts, urlPath) {
  let pathname;
  try {
    pathname = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const prefix = prefixes.find((p) => pathname.startsWith(p));
  if (prefix === undefined) return null;
  const root = path.resolve(mounts[prefix]);
  const file = path.resolve(root, '.' + path.posix.sep + pathname.slice(prefix.length));
  // Nothing outside the mounted folder is served, whatever the URL says.
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    if (fs.statSync(file).isDirectory()) return path.join(file, 'index.html');
  } catch {
    return null;
  }
  return file;
}

/**
 * @typedef {{ origin: string, requests: string[], sent: { path: string, status: number, bytes: number }[],
 *   close: () => Promise<void> }} Server
 */

/**
 * @typedef {object} ServerOptions
 * @property {boolean} [cors]  the CORS header on every answer (so by default)
 * @property {string} [cacheControl]  the Cache-Control header of a found file ('no-store' by default)
 */

// Resolves to { origin, requests, sent, close() }; requests lists every path
// asked for, sent every answer's path, status and body length.
/** @param {Record<string, string>} mounts @param {ServerOptions} [options] @returns {Promise<Server>} */
function startServer(mounts, { cors = true, cacheControl = 'no-store' } = {}) {
  /** @type {string[]} */
  const requests = [];
  /** @type {{ path: string, status: number, bytes: number }[]} */
  const sent = [];
  // Room for the longest link the page takes (?keys= of 20,000 keys, each
  // up to three bytes once URL-encoded): Node's default is 16 KB.
  const server = http.createServer({ maxHeaderSize: 128 * 1024 }, (req, res) => {
    const urlPath = new URL(req.url, 'http://127.0.0.1').pathname;
    requests.push(urlPath);
    const file = fileFor(mounts, urlPath);
    fs.readFile(file ?? '', (err, body) => {
      if (file === null || err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found\n');
        sent.push({ path: urlPath, status: 404, bytes: 10 });
        return;
      }
      const type = TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
      // Open to every origin, as public static hosts serve: a page embedded
      // in a sandboxed frame has no origin of its own, so even its own
      // module and wasm are fetched from it across origins. With cors off,
      // as many self-hosted servers answer.
      res.writeHead(200, {
        'Content-Type': type,
        'Cache-Control': cacheControl,
        ...(cors ? { 'Access-Control-Allow-Origin': '*' } : {}),
      });
      res.end(body);
      sent.push({ path: urlPath, status: 200, bytes: body.length });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
      resolve({
        origin: `http://127.0.0.1:${port}`,
        requests,
        sent,
        close: () =>
          new Promise((done) => {
            server.close(() => done());
            server.closeAllConnections();
          }),
      });
    });
  });
}

export { startServer };
