// quadrivue-render from the desktop build, run as a user runs it: in a
// fresh working folder that holds the collection under the name it reads.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { REPO } from './paths.js';
import { pageModule } from './site.js';

/** @type {typeof import('../../../build-web/page/shared_facts.js')} */
const { kCollectionFileName } = await pageModule('shared_facts.js');

function rendererPath() {
  const binary =
    process.env.QUADRIVUE_RENDER ??
    path.join(REPO, 'build', 'src', 'headless', 'quadrivue-render');
  if (!fs.existsSync(binary)) {
    throw new Error(`${binary} is missing: build the desktop first (scripts/test.sh builds it)`);
  }
  return binary;
}

// Events: { keys: 'rr>' }, { orbit: [dx, dy] }, { pan: [dx, dy] }, { zoom: percent }.
/** @param {import('../../../src/web/page/viewer_events.js').ViewerEvent[]} events */
function renderArgs(events) {
  /** @type {string[]} */
  const args = [];
  for (const event of events) {
    if ('keys' in event) args.push('--keys', event.keys);
    else if ('orbit' in event) args.push('--orbit', event.orbit.join(','));
    else if ('pan' in event) args.push('--pan', event.pan.join(','));
    else if ('zoom' in event) args.push('--zoom', String(event.zoom));
    else throw new Error(`unknown event ${JSON.stringify(event)}`);
  }
  return args;
}

// Resolves to { stdout, stderr, notes, png } (strings byte for byte as
// latin1, png a Buffer); rejects when the renderer fails or outlasts
// `timeout` ms. stderr holds the viewer's own lines (the reader's, which the
// page shows too), notes the renderer's ("quadrivue-render: --zoom 90
// changes nothing: ..."). collection: the file's bytes, or null for no file
// at all.
/**
 * @param {Buffer | string | null} collection
 * @param {import('../../../src/web/page/viewer_events.js').ViewerEvent[]} [events]
 * @returns {Promise<{ stdout: string, stderr: string, notes: string, png: Buffer }>}
 */
function render(collection, events = [], { timeout = 60000 } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-render-'));
  if (collection !== null) fs.writeFileSync(path.join(dir, kCollectionFileName), collection);
  const args = [...renderArgs(events), '--out', path.join(dir, 'view.png')];
  return new Promise((resolve, reject) => {
    execFile(
      rendererPath(),
      args,
      // A collection of a million records echoes a hundred megabytes.
      { cwd: dir, encoding: 'latin1', timeout, maxBuffer: 256 * 1024 * 1024 },
      (err, stdout, stderr) => {
        try {
          if (err) {
            reject(
              new Error(`quadrivue-render ${args.join(' ')} failed: ${err.message}\n${stderr}`),
            );
            return;
          }
          const lines = stderr.split(/(?<=\n)/);
          const own = (/** @type {string} */ line) => line.startsWith('quadrivue-render: ');
          resolve({
            stdout,
            stderr: lines.filter((line) => !own(line)).join(''),
            notes: lines.filter(own).join(''),
            png: fs.readFileSync(path.join(dir, 'view.png')),
          });
        } finally {
          fs.rmSync(dir, { recursive: true, force: true });
        }
      },
    );
  });
}

export { REPO, render, renderArgs, rendererPath };
