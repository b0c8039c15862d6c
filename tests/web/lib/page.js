// One tab on the page, driven as a user drives it: real key presses and
// pointer drags through the DevTools input events, the console pane and the
// canvas read back from the page.
import { WEB_DIR } from './paths.js';

// How long a test waits for what the page is to show.
const WAIT_MS = 30000;

/** @typedef {import('../../../src/web/page/viewer_events.js').ViewerEvent} ViewerEvent */

// The key a user presses for each character, and whether Shift is held.
/** @param {string} ch @returns {{ key: import('puppeteer-core').KeyInput, shift: boolean }} */
function keyFor(ch) {
  // Puppeteer names the keys by their codes.
  const key = (/** @type {string} */ code) => /** @type {import('puppeteer-core').KeyInput} */ (code);
  if (/^[a-z]$/.test(ch)) return { key: key(`Key${ch.toUpperCase()}`), shift: false };
  if (/^[A-Z]$/.test(ch)) return { key: key(`Key${ch}`), shift: true };
  if (/^[0-9]$/.test(ch)) return { key: key(`Digit${ch}`), shift: false };
  /** @type {Record<string, [import('puppeteer-core').KeyInput, boolean]>} */
  const keys = {
    '.': ['Period', false],
    '>': ['Period', true],
    ',': ['Comma', false],
    '<': ['Comma', true],
    ' ': ['Space', false],
    '\x1b': ['Escape', false],
  };
  const named = keys[ch];
  if (!named) throw new Error(`no key for ${JSON.stringify(ch)}`);
  return { key: named[0], shift: named[1] };
}

/** @type {Record<string, import('puppeteer-core').MouseButton>} */
const BUTTONS = { orbit: 'left', pan: 'middle', zoom: 'right' };

const DESKTOP = { width: 1400, height: 1100, deviceScaleFactor: 1 };
// Phones as puppeteer emulates them: pixel ratio 3, touch.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SMALL_PHONE = { ...PHONE, width: 320, height: 568 };
const LAPTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };

/**
 * @typedef {object} OpenOptions
 * @property {import('puppeteer-core').Viewport} [viewport]
 * @property {(page: import('puppeteer-core').Page) => unknown} [before]
 * @property {string} [url]
 * @property {boolean} [serviceWorker]
 */

class ViewerPage {
  /** @param {import('puppeteer-core').Page} page */
  constructor(page) {
    this.page = page;
    /** @type {string[]} exceptions and console errors, as text */
    this.errors = [];
    /** @type {import('puppeteer-core').CDPSession | null} made by the first touch */
    this.cdp = null;
    page.on('pageerror', (err) => this.errors.push(`exception: ${err instanceof Error ? err.message : err}`));
    page.on('console', (msg) => {
      if (msg.type() !== 'error') return;
      // The browser asks for a site icon of its own accord; its absence is
      // no fault of the page.
      if (/\/favicon\.ico$/.test(msg.location()?.url ?? '')) return;
      this.errors.push(`console error: ${msg.text()} (${msg.location()?.url ?? ''})`);
    });
  }

  // query: the URL's search part, e.g. '?collection=rotation_xq.txt'.
  // options.viewport: puppeteer's viewport (a desktop window by default,
  // where the view is 800 x 600 CSS pixels); options.before(page): called
  // before the page is loaded; options.url: the page's address in place of
  // the served one; options.serviceWorker: let the page's service worker
  // answer its requests. Without it every page loads as on a first visit,
  // from the server, whatever worker an earlier page of the browser left.
  /**
   * @param {import('puppeteer-core').Browser | import('puppeteer-core').BrowserContext} browser
   * @param {string} origin
   * @param {string} [query]
   * @param {OpenOptions} [options]
   */
  static async open(browser, origin, query = '', options = {}) {
    const page = await browser.newPage();
    await page.setViewport(options.viewport ?? DESKTOP);
    await page.setBypassServiceWorker(options.serviceWorker !== true);
    const viewer = new ViewerPage(page);
    await options.before?.(page);
    const url = options.url ?? `${origin}/index.html${query}`;
    await page.goto(url, { waitUntil: 'load', timeout: WAIT_MS });
    return viewer;
  }

  close() {
    return this.page.close();
  }

  /** @returns {Promise<{ starts: number, frames: number } | null>} */
  state() {
    return this.page.evaluate(() => {
      const q = window.quadrivue;
      return q ? { starts: q.starts, frames: q.frames } : null;
    });
  }

  // Waits until start number `starts` has drawn at least `frames` frames.
  /** @param {number} starts @param {number} frames */
  async waitFor(starts, frames, timeout = WAIT_MS) {
    try {
      await this.page.waitForFunction(
        (s, f) => {
          const q = window.quadrivue;
          return q !== undefined && q.starts === s && q.frames >= f;
        },
        { timeout, polling: 5 },
        starts,
        frames,
      );
    } catch (err) {
      /** @type {{ starts: number, frames: number } | null} */
      let now = null;
      try {
        now = await this.state();
      } catch {
        // the page is gone: said as null
      }
      throw new Error(
        `waiting for start ${starts} frame ${frames}: now ${JSON.stringify(now)}; ` +
          `errors ${JSON.stringify(this.errors)} (${err instanceof Error ? err.message : err})`,
        { cause: err },
      );
    }
  }

  /** @param {string} selector @returns {Promise<string>} */
  text(selector) {
    return this.page.$eval(selector, (e) => e.textContent ?? '');
  }

  console() {
    return this.text('#console');
  }

  /** @param {string} ch */
  async pressKey(ch) {
    const { key, shift } = keyFor(ch);
    const { keyboard } = this.page;
    if (shift) await keyboard.down('Shift');
    await keyboard.press(key);
    if (shift) await keyboard.up('Shift');
  }

  async canvasBox() {
    const box = await this.page.$eval('#view', (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    return box;
  }

  // A drag from the canvas centre by (dx, dy) CSS pixels as one pointer move.
  /** @param {import('puppeteer-core').MouseButton} button @param {number} dx @param {number} dy */
  async drag(button, dx, dy) {
    const box = await this.canvasBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    const { mouse } = this.page;
    await mouse.move(x, y);
    await mouse.down({ button });
    await mouse.move(x + dx, y + dy, { steps: 1 });
    await mouse.up({ button });
  }

  // Plays the renderer's events with the keyboard and the mouse, one frame
  // each, and waits for all of their frames.
  /** @param {ViewerEvent[]} events */
  async play(events) {
    const before = await this.state();
    if (before === null) throw new Error('the page has not started');
    let frames = 0;
    for (const event of events) {
      if ('keys' in event) {
        for (const ch of event.keys) {
          await this.pressKey(ch);
          ++frames;
        }
      } else {
        const [kind, [dx, dy]] =
          'zoom' in event ? ['zoom', [0, -event.zoom]] : 'orbit' in event ? ['orbit', event.orbit] : ['pan', event.pan];
        await this.drag(BUTTONS[kind], dx, dy);
        ++frames;
      }
    }
    await this.waitFor(before.starts, before.frames + frames);
  }

  // Real touch events: type touchStart, touchMove or touchEnd, points
  // [{ x, y }] in CSS pixels of the page (one id per finger, by order).
  /**
   * @param {'touchStart' | 'touchMove' | 'touchEnd'} type
   * @param {{ x: number, y: number }[]} points
   */
  async touch(type, points) {
    this.cdp ??= await this.page.createCDPSession();
    const touchPoints = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // Files given to the page's file input, as a user picks them.
  /** @param {...string} files */
  async uploadFile(...files) {
    const input = await this.page.$('#file');
    if (input === null) throw new Error('the page has no file input');
    await /** @type {import('puppeteer-core').ElementHandle<HTMLInputElement>} */ (input).uploadFile(...files);
  }

  // `file` dragged from outside the browser and dropped at `at` (CSS pixels
  // of the page).
  /** @param {string} file @param {{ x: number, y: number }} at */
  async dropFile(file, at) {
    const data = { items: /** @type {{ mimeType: string, data: string }[]} */ ([]), files: [file], dragOperationsMask: 1 };
    const cdp = await this.page.createCDPSession();
    /** @type {('dragEnter' | 'dragOver' | 'drop')[]} */
    const types = ['dragEnter', 'dragOver', 'drop'];
    for (const type of types) {
      await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
    }
  }

  // The canvas's drawing buffer as a PNG, read from the page.
  async bufferPng() {
    const url = await this.page.$eval('#view', (c) => /** @type {HTMLCanvasElement} */ (c).toDataURL('image/png'));
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  }

  // The canvas as the page shows it, a PNG of its 800 x 600 pixels.
  async canvasPng() {
    const box = await this.canvasBox();
    return this.page.screenshot({ type: 'png', clip: box, captureBeyondViewport: false });
  }
}

export { ViewerPage, WEB_DIR, WAIT_MS, keyFor, DESKTOP, PHONE, SMALL_PHONE, LAPTOP };
