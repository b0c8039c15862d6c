// Record: a video frame for each frame the viewer draws, at Play's rate, as
// quadrivue-render's --video writes at its --fps, however fast the frames
// come; MediaRecorder where the browser has no WebCodecs.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { before as beforeAll, describe, test } from 'node:test';
import { EXAMPLES } from './lib/collections.js';
import { Downloads } from './lib/downloads.js';
import { decode } from './lib/picture.js';
import { WEB_DIR } from './lib/paths.js';
import { rendererPath } from './lib/renderer.js';
import { servedPage } from './lib/served_page.js';
import { pageModule } from './lib/site.js';

/** @typedef {import('./lib/page.js').ViewerPage} ViewerPage */

const served = servedPage();

/** @param {string} program @param {string[]} args @returns {Promise<string>} */
function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { timeout: 120000, maxBuffer: 64 * 1024 * 1024 }, (err, stdout, stderr) => {
      if (err) reject(new Error(`${program} ${args.join(' ')}: ${err.message}\n${stderr}`));
      else resolve(stdout);
    });
  });
}

// The video's stream as ffprobe reads it, every frame decoded and counted,
// and each frame's time in seconds.
/** @param {string} file */
async function probe(file) {
  const json = await run('ffprobe', ['-v', 'error', '-count_frames', '-select_streams', 'v:0',
    '-show_entries', 'stream=codec_name,width,height,r_frame_rate,nb_read_frames',
    '-show_entries', 'packet=pts_time', '-of', 'json', file]);
  const { streams: [stream], packets } = JSON.parse(json);
  return {
    codec: stream.codec_name,
    width: stream.width,
    height: stream.height,
    rate: stream.r_frame_rate,
    frames: Number(stream.nb_read_frames),
    times: packets
      .map((/** @type {{ pts_time: string }} */ p) => Number(p.pts_time))
      .sort((/** @type {number} */ a, /** @type {number} */ b) => a - b),
  };
}

// The video's last frame, decoded, as RGBA.
/** @param {string} file @param {number} frames */
async function lastFrame(file, frames) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-frames-'));
  try {
    await run('ffmpeg', ['-v', 'error', '-i', file, '-vf', `select=gte(n\\,${frames - 2})`,
      '-vsync', '0', path.join(dir, 'f-%d.png')]);
    return [1, 2].map((n) => decode(fs.readFileSync(path.join(dir, `f-${n}.png`))));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The mean difference of two pictures' channels, 0 to 255.
/** @param {import('./lib/picture.js').Image} a @param {import('./lib/picture.js').Image} b */
function difference(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let sum = 0;
  let count = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    for (let c = 0; c < 3; ++c) sum += Math.abs(a.rgba[i + c] - b.rgba[i + c]);
    count += 3;
  }
  return sum / count;
}

// What Record downloads after `act` (with the page at `query`), and the
// page's canvas as the recording ended.
/**
 * @param {string} query @param {(page: ViewerPage) => Promise<void>} act
 * @param {import('./lib/page.js').OpenOptions & { speed?: (page: ViewerPage) => Promise<unknown> }} [options]
 */
async function recorded(query, act, options = {}) {
  const page = await served.open(query, options);
  const downloads = await Downloads.allow(page.page);
  try {
    await page.waitFor(1, 1);
    await options.speed?.(page);
    await page.page.click('#record');
    assert.equal(await page.text('#record'), 'Stop recording');
    // Record keeps the focus: the keys are pressed on the view.
    await page.page.focus('#view');
    await act(page);
    const canvas = decode(await page.bufferPng());
    await page.page.click('#record');
    assert.equal(await page.text('#record'), 'Record');
    // WebM, which the page prefers where the browser writes it.
    const file = path.join(os.tmpdir(), `quadrivue-web-recording-${process.pid}.webm`);
    fs.writeFileSync(file, await downloads.read('quadrivue.webm'));
    assert.deepEqual(page.errors, []);
    return { file, canvas, note: await savedNote(page) };
  } finally {
    downloads.remove();
    await page.close();
  }
}

// What the status line says once the recording is saved.
/** @param {ViewerPage} page */
async function savedNote(page) {
  await page.page.waitForFunction(
    () => document.querySelector('#progress')?.textContent !== 'Writing the recording\u2026',
  );
  return page.text('#progress');
}

// The number of frames the note says were dropped of `drawn`.
/** @param {string} note @param {number} drawn */
function droppedOf(note, drawn) {
  const match = new RegExp(
    `; (\\d+) of ${drawn} frames came faster than the browser could encode them and were left out to keep up\\.$`,
  ).exec(note);
  assert.ok(match, `the note: "${note}"`);
  return match[1];
}

// Each frame's time on a steady clock at `fps`.
/** @param {number} frames @param {number} fps */
function steadyTimes(frames, fps) {
  return Array.from({ length: frames }, (_, n) => Math.round((n * 1000) / fps) / 1000);
}

describe('Record with WebCodecs', () => {
  test("200 keys pressed back to back: a video frame for each, at quadrivue-render's times, but those said to be left out", async () => {
    const keys = '>'.repeat(200);
    const { file, canvas, note } = await recorded('', async (/** @type {ViewerPage} */ page) => {
      for (const key of keys) await page.pressKey(key);
      await page.waitFor(1, 201);
    });
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-web-render-'));
    try {
      const video = await probe(file);
      // The view as it was when the recording started, then one frame for
      // each frame drawn, a tenth of a second apart (Play's 10 steps a
      // second), as the renderer's video of the same keys; where the
      // encoder fell behind, the frames the note counts are left out and
      // the others keep their times.
      fs.copyFileSync(path.join(EXAMPLES, 'tovTrans1A.txt'), path.join(scratch, 'tovTrans1A.txt'));
      const theirs = path.join(scratch, 'keys.webm');
      await run(rendererPath(), ['--keys', keys, '--video', theirs, '--fps', '10']);
      const expected = await probe(theirs);
      const dropped = note === '' ? 0 : Number(droppedOf(note, 201));
      assert.deepEqual(
        { codec: video.codec, size: [video.width, video.height], rate: video.rate, frames: video.frames },
        { codec: 'vp9', size: [800, 600], rate: '10/1', frames: 201 - dropped },
      );
      assert.equal(expected.frames, 201);
      assert.deepEqual(expected.times, steadyTimes(201, 10));
      assert.equal(video.times.length, 201 - dropped);
      const theirTimes = new Set(expected.times);
      assert.deepEqual(video.times.filter((/** @type {number} */ t) => !theirTimes.has(t)), []);
      assert.deepEqual([video.times[0], video.times.at(-1)], [0, 20]);
      // Its last frame is the last frame drawn, not the one before it.
      const [before, last] = await lastFrame(file, video.frames);
      assert.ok(
        difference(last, canvas) < difference(before, canvas),
        `last ${difference(last, canvas)}, the one before ${difference(before, canvas)}`,
      );
    } finally {
      fs.rmSync(file, { force: true });
      fs.rmSync(scratch, { recursive: true, force: true });
    }
  });

  test("at Play's 5 steps a second, 5 frames a second", async () => {
    const { file } = await recorded(
      '',
      async (/** @type {ViewerPage} */ page) => {
        for (const key of 'rrrr>>') await page.pressKey(key);
        await page.waitFor(1, 7);
      },
      { speed: (/** @type {ViewerPage} */ page) => page.page.select('#play-speed', '200') },
    );
    try {
      const video = await probe(file);
      assert.equal(video.rate, '5/1');
      assert.deepEqual(video.times, steadyTimes(7, 5));
    } finally {
      fs.rmSync(file, { force: true });
    }
  });
});

// Keeps the largest encodeQueueSize the page's encoder reached just after
// each encode, and, while window.encoderBusy holds n, has the encoder say
// its queue is n frames longer than it is: a slow encoder, on any machine.
/** @param {import('puppeteer-core').Page} page */
function watchEncoder(page) {
  return page.evaluateOnNewDocument(() => {
    const queue = /** @type {PropertyDescriptor} */ (
      Object.getOwnPropertyDescriptor(VideoEncoder.prototype, 'encodeQueueSize')
    );
    const encode = VideoEncoder.prototype.encode;
    const watched = /** @type {{ longestQueue: number, encoderBusy: number }} */ (
      /** @type {unknown} */ (window)
    );
    watched.longestQueue = 0;
    watched.encoderBusy = 0;
    Object.defineProperty(VideoEncoder.prototype, 'encodeQueueSize', {
      get() {
        return queue.get?.call(this) + watched.encoderBusy;
      },
    });
    VideoEncoder.prototype.encode = function (/** @type {[VideoFrame, VideoEncoderEncodeOptions?]} */ ...args) {
      encode.apply(this, args);
      watched.longestQueue = Math.max(watched.longestQueue, queue.get?.call(this));
    };
  });
}

/** @param {ViewerPage} page @returns {Promise<number>} */
function longestQueue(page) {
  return page.page.evaluate(() => /** @type {{ longestQueue: number }} */ (/** @type {unknown} */ (window)).longestQueue);
}

describe('Record keeps up with the drawing', () => {
  /** @type {number} */
  let kMaxEncodeQueue;
  beforeAll(async () => {
    ({ kMaxEncodeQueue } = await pageModule('video_recording.js'));
  });

  // 3200 x 2400 on a laptop's screen at pixel ratio 4: recorded at full
  // HD's pixels, the encoder's queue short however fast the keys come.
  test('a canvas of 3200 x 2400, 240 keys back to back: a short queue, a video of full HD pixels', async () => {
    const drawn = 241;
    const { file, note, queue } = await recordedNote(
      { viewport: { width: 1280, height: 800, deviceScaleFactor: 4 } },
      async (page) => {
        assert.deepEqual(await page.page.$eval('#view', (/** @type {HTMLCanvasElement} */ c) => [c.width, c.height]), [3200, 2400]);
        for (let k = 1; k < drawn; ++k) await page.pressKey('>');
        await page.waitFor(1, drawn);
      },
    );
    try {
      assert.ok(queue <= kMaxEncodeQueue, `the encoder's queue reached ${queue}`);
      const video = await probe(file);
      assert.deepEqual([video.codec, video.width, video.height], ['vp9', 1662, 1246]);
      // What was left out is said, and is all that is missing.
      const dropped = note === '' ? 0 : Number(droppedOf(note, drawn));
      assert.equal(video.frames, drawn - dropped, note);
      assert.equal(video.times.length, drawn - dropped);
    } finally {
      fs.rmSync(file, { force: true });
    }
  });

  test('frames that come while the encoder is busy: the newest kept, the rest dropped and said so', async () => {
    const { file, note, queue } = await recordedNote({}, async (page) => {
      await page.page.evaluate(() => {
        /** @type {{ encoderBusy: number }} */ (/** @type {unknown} */ (window)).encoderBusy = 1000;
      });
      for (let k = 0; k < 200; ++k) await page.pressKey('>');
      await page.waitFor(1, 201);
      await page.page.evaluate(() => {
        /** @type {{ encoderBusy: number }} */ (/** @type {unknown} */ (window)).encoderBusy = 0;
      });
      await page.pressKey('>');
      await page.waitFor(1, 202);
    });
    try {
      assert.ok(queue <= kMaxEncodeQueue, `the encoder's queue reached ${queue}`);
      // 256 MiB of 800 x 600 pictures wait, 139 frames, and the last key's
      // frame joins them: 62 dropped, or 63 when the first frame came
      // before the encoder was there to take it.
      const dropped = Number(droppedOf(note, 202));
      assert.ok(dropped === 62 || dropped === 63, note);
      const video = await probe(file);
      assert.equal(video.frames, 202 - dropped);
      assert.equal(video.times.at(-1), 20.1, 'the last frame drawn is kept, in its place on the clock');
    } finally {
      fs.rmSync(file, { force: true });
    }
  });
});

// The video Record makes of what `act` draws, on a page whose encoder is
// watched, the page's status line once it is saved, and the encoder's
// longest queue.
/**
 * @param {import('./lib/page.js').OpenOptions} options
 * @param {(page: ViewerPage) => Promise<void>} act
 */
async function recordedNote(options, act) {
  const page = await served.open('', { ...options, before: watchEncoder });
  const downloads = await Downloads.allow(page.page);
  try {
    await page.waitFor(1, 1);
    await page.page.click('#record');
    await page.page.focus('#view');
    await act(page);
    await page.page.click('#record');
    const file = path.join(os.tmpdir(), `quadrivue-web-recording-${process.pid}.webm`);
    fs.writeFileSync(file, await downloads.read('quadrivue.webm'));
    const note = await savedNote(page);
    assert.deepEqual(page.errors, []);
    return { file, note, queue: await longestQueue(page) };
  } finally {
    downloads.remove();
    await page.close();
  }
}

describe('Record in the page in one file, opened from disk', () => {
  // Nothing lies beside that file, so the muxer must be inside it.
  test('a video of each frame drawn, with nothing fetched', async () => {
    const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'quadrivue-one-file-'));
    fs.copyFileSync(path.join(WEB_DIR, 'quadrivue.html'), path.join(alone, 'quadrivue.html'));
    const url = `file://${path.join(alone, 'quadrivue.html')}`;
    const asked = served.server.requests.length;
    try {
      const { file } = await recorded(
        '',
        async (/** @type {ViewerPage} */ page) => {
          for (const key of 'rr>') await page.pressKey(key);
          await page.waitFor(1, 4);
        },
        { url },
      );
      try {
        const video = await probe(file);
        assert.deepEqual([video.codec, video.frames, video.width, video.height], ['vp9', 4, 800, 600]);
        assert.equal(served.server.requests.length, asked, 'nothing was asked of a server');
      } finally {
        fs.rmSync(file, { force: true });
      }
    } finally {
      fs.rmSync(alone, { recursive: true, force: true });
    }
  });
});

describe('Record without WebCodecs', () => {
  // MediaRecorder takes a frame only when it is free to, so a slow machine
  // loses some even at this pace: the video is there, of the view, and
  // holds no more frames than were drawn.
  test("MediaRecorder's video of the view, a frame asked for at each frame drawn", async () => {
    const drawn = 6;
    const { file } = await recorded(
      '',
      async (/** @type {ViewerPage} */ page) => {
        assert.equal(await page.page.evaluate(() => typeof VideoEncoder), 'undefined');
        for (let k = 0; k < drawn; ++k) {
          await page.pressKey('>');
          await page.waitFor(1, 2 + k);
          await new Promise((done) => setTimeout(done, 100));
        }
      },
      {
        before: (/** @type {import('puppeteer-core').Page} */ page) =>
          page.evaluateOnNewDocument(() => {
            delete window.VideoEncoder;
            delete window.VideoFrame;
          }),
      },
    );
    try {
      const video = await probe(file);
      assert.ok(video.frames >= 2 && video.frames <= drawn + 1, `${video.frames} video frames`);
      assert.ok(['vp8', 'vp9'].includes(video.codec), video.codec);
      assert.deepEqual([video.width, video.height], [800, 600]);
    } finally {
      fs.rmSync(file, { force: true });
    }
  });
});
