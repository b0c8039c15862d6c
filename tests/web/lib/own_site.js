// A copy of the built site at a path of its own, served from a port of its
// own, for the tests that change it: rebuilt(change) changes its files as a
// new build would and writes that build's worker.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO, WEB_DIR } from './paths.js';
import { startServer } from './server.js';

/** @param {import('./server.js').ServerOptions} [options] */
export async function ownSite(options) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-rebuilt-'));
  fs.cpSync(WEB_DIR, dir, { recursive: true });
  const server = await startServer({ '/': dir }, options);
  return {
    dir,
    server,
    /** @param {() => void} change */
    rebuilt(change) {
      change();
      execFileSync(process.execPath, [path.join(REPO, 'src', 'web', 'build', 'service_worker.mjs'), dir]);
    },
    async close() {
      await server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
