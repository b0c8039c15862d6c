// One tab on the page, driven as a user drives it: real key presses and
// pointer drags through the DevTools input events, the console pane and the
// canvas read back from the page.
import { WEB_DIR } from './paths.js';

// How long a test waits for what the page is to show.
const WAIT_MS = 30000;

// The key a user presses for each character, and whether Shift is held.
function keyFor(ch) {
  if (/^[a-z]$/.test(ch)) return { key: `Key${ch.toUpperCase()}`, shift: false };
  if (/^[A-Z]$/.test(ch)) return { key: `Key${ch}`, shift: true };
  if (/^[0-9]$/.test(ch)) return { key: `Digit${ch}`, shift: false };
  const named = {
    '.': ['Period', false],
    '>': ['Period', true],
    ',': ['Comma', false],
    '<': ['Comma', true],
    ' ': ['Space', false],
    '\x1b': ['Escape', false],
  }[ch];
  if (!named) throw new Error(`no key for ${JSON.stringify(ch)}`);
  return { key: named[0], shift: named[1] };
}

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
  constructor(page) {
    this.page = page;
    this.errors = []; // exceptions and console errors, as text
    /** @type {import('puppeteer-core').CDPSession | null} made by the first touch */
    this.cdp = null;
    page.on('pageerror', (err) => this.errors.push(`exception: ${err.message}`));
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

  state() {
    return this.page.evaluate(() => {
      const q = window.quadrivue;
      return q ? { starts: q.starts, frames: q.frames } : null;
    });
  }

  // Waits until start number `starts` has drawn at least `frames` frames.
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
      const now = await this.state().catch(() => null);
      throw new Error(
        `waiting for start ${starts} frame ${frames}: now ${JSON.stringify(now)}; ` +
          `errors ${JSON.stringify(this.errors)} (${err.message})`,
        { cause: err },
      );
    }
  }

  text(selector) {
    return this.page.$eval(selector, (e) => e.textContent);
  }

  console() {
    return this.text('#console');
  }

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
  async play(events) {
    const before = await this.state();
    let frames = 0;
    for (const event of events) {
      if ('keys' in event) {
        for (const ch of event.keys) {
          await this.pressKey(ch);
          ++frames;
        }
      } else {
        const kind = Object.keys(event)[0];
        const [dx, dy] = kind === 'zoom' ? [0, -event.zoom] : event[kind];
        await this.drag(BUTTONS[kind], dx, dy);
        ++frames;
      }
    }
    await this.waitFor(before.starts, before.frames + frames);
  }

  // Real touch events: type touchStart, touchMove or touchEnd, points
  // [{ x, y }] in CSS pixels of the page (one id per finger, by order).
  async touch(type, points) {
    this.cdp ??= await this.page.createCDPSession();
    const touchPoints = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // The canvas's drawing buffer as a PNG, read from the page.
  async bufferPng() {
    const url = await this.page.$eval('#view', (c) => c.toDataURL('image/png'));
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  }

  // The canvas as the page shows it, a PNG of its 800 x 600 pixels.
  async canvasPng() {
    const box = await this.canvasBox();
    return this.page.screenshot({ type: 'png', clip: box, captureBeyondViewport: false });
  }
}

export { ViewerPage, WEB_DIR, WAIT_MS, keyFor, DESKTOP, PHONE, SMALL_PHONE, LAPTOP };
