// A page's downloads saved into a scratch folder of their own, and read
// back once the browser has finished writing them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { WAIT_MS } from './page.js';


class Downloads {
  /** @param {import('puppeteer-core').Page} page */
  static async allow(page) {
    const downloads = new Downloads();
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allow',
      downloadPath: downloads.dir,
    });
    return downloads;
  }

  constructor() {
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-downloads-'));
  }

  // The bytes of the download `name`, once it is complete.
  /** @param {string} name */
  async read(name) {
    const file = path.join(this.dir, name);
    const until = Date.now() + WAIT_MS;
    for (;;) {
      const partial = fs.readdirSync(this.dir).some((f) => f.endsWith('.crdownload'));
      if (fs.existsSync(file) && !partial) return fs.readFileSync(file);
      if (Date.now() > until) {
        throw new Error(`no download ${name}; the folder holds ${fs.readdirSync(this.dir)}`);
      }
      await new Promise((done) => setTimeout(done, 20));
    }
  }

  /** @param {string} name */
  path(name) {
    return path.join(this.dir, name);
  }

  remove() {
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

export { Downloads };
