// Where a session's collection comes from: a shipped example (the page
// loads it by file name), a fixture of the reader's tests, or a file of the
// tests' own (both served beside the page and loaded by relative URL).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO } from './renderer.js';

const EXAMPLES = path.join(REPO, 'examples');
const FIXTURES = path.join(REPO, 'tests', 'affine', 'fixtures');

/** @typedef {{ bytes: () => Buffer, query: string }} Collection */

/** @param {string} name @returns {Collection} */
function example(name) {
  return { bytes: () => fs.readFileSync(path.join(EXAMPLES, name)), query: name };
}

/** @param {string} name @returns {Collection} */
function fixture(name) {
  return { bytes: () => fs.readFileSync(path.join(FIXTURES, name)), query: `fixtures/${name}` };
}

// Files of the tests' own, written into one scratch folder served at /own/.
class OwnCollections {
  constructor() {
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-collections-'));
  }

  /** @param {string} name @param {string | Buffer} text @returns {Collection} */
  add(name, text) {
    fs.writeFileSync(path.join(this.dir, name), text);
    return { bytes: () => (typeof text === 'string' ? Buffer.from(text, 'latin1') : text), query: `own/${name}` };
  }

  remove() {
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

// The server's folders for these collections, beside the page at '/'.
/** @param {string} webDir @param {OwnCollections} own @returns {Record<string, string>} */
function mounts(webDir, own) {
  return { '/': webDir, '/fixtures/': FIXTURES, '/own/': own.dir };
}

export { example, fixture, OwnCollections, mounts, EXAMPLES, FIXTURES };
