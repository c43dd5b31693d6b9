#!/usr/bin/env node
// The browser build's figures: the download (what a first visit fetches, raw and gzipped), the
// time from page load to the interactive menu in headless Chromium, and the cost of a frame with
// many balls in flight against a bare SDL program drawing the same picture in the same browser.
// The frame is reached by replaying many-balls.txt (a recorded game, its last volley aimed low so
// the balls stay out long) fast up to that volley; the game then draws its frame once more
// through a device that notes its copies and textures (web/FrameCapture.h), and bare_sdl.js
// (built by `cmake --build build-web --target bare_sdl`) draws that list with plain SDL calls.
// Usage: figures.js WEB_DIR [BALLS]. Every wait is bounded.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const { fail, openPage, until } = require('../test/page-driver');

// The recording the frame is reached by, the frame its low volley is fired on.
const RECORDING = path.join(__dirname, 'many-balls.txt');
const LOW_VOLLEY_FRAME = 40607;
// Real-time sampling: windows of 250 ms, each the mean of the frames run in it.
const WINDOW_MS = 250;
const WINDOWS = 6;
// The bare picture must match the game's within this mean difference per channel (0 to 255).
const SAME_PICTURE = 2.0;

const [webDir, ballsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: figures.js WEB_DIR [BALLS]');
  process.exit(2);
}
const balls = Number(ballsArg || 50);
// A frame is measured from the first frame with this many in flight (fewer than `balls` when the
// recording's volley never has them all out at once; the figure says how many there were).
const enough = Math.min(balls, 45);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What a first visit downloads to play (the page, its program and data, the worker, the
// manifest and favicons; goal: at most 2.5 MB gzipped), then what installing the app adds.
const PLAY_FILES = ['tessavil.wasm', 'tessavil.data', 'tessavil.js', 'index.html', 'sw.js',
  'manifest.webmanifest', 'favicon.ico', 'favicon-32.png'];
const INSTALL_FILES = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

function download() {
  const rows = [];
  for (const [what, names] of [['total', PLAY_FILES], ['installing adds', INSTALL_FILES]]) {
    let raw = 0;
    let gzipped = 0;
    for (const name of names) {
      const data = fs.readFileSync(path.join(webDir, name));
      const gz = zlib.gzipSync(data, { level: 9 }).length;
      raw += data.length;
      gzipped += gz;
      if (what === 'total') rows.push(`${name} ${data.length} bytes, ${gz} gzipped`);
    }
    const goal = what === 'total' ? ` (${(gzipped / 1e6).toFixed(2)} MB; goal at most 2.50 MB)` : '';
    rows.push(`${what} ${raw} bytes, ${gzipped} gzipped${goal}`);
  }
  return rows;
}

// Bytes [at, at + size) of the page's program memory (HEAPU8), fetched in pieces.
async function heapBytes(page, at, size) {
  const parts = [];
  for (let done = 0; done < size;) {
    const n = Math.min(4 << 20, size - done);
    const text = await page.evaluate((from, count) => {
      const bytes = HEAPU8.subarray(from, from + count);
      let s = '';
      for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
      return btoa(s);
    }, at + done, n);
    parts.push(Buffer.from(text, 'base64'));
    done += n;
  }
  return Buffer.concat(parts);
}

// Mean of the frame costs `probe` reports over WINDOWS windows of real time; `keep` (in the
// page) must hold in each window counted. Resolves with { ms, windows }.
async function sampleFrames(page, probe, keep) {
  let total = 0;
  let windows = 0;
  await page.evaluate(probe);
  for (let i = 0; i < WINDOWS * 2 && windows < WINDOWS; ++i) {
    await sleep(WINDOW_MS);
    const { ms, ok } = await page.evaluate((p, k) => ({ ms: eval(p)(), ok: eval(k)() }),
      `(${probe})`, `(${keep})`);
    if (ok && ms > 0) {
      total += ms;
      ++windows;
    }
  }
  return { ms: windows ? total / windows : -1, windows };
}

// The game's frame with many balls in flight, then the bare SDL program's frame of the same
// picture, and their ratio.
async function frameAgainstBare(browser, url) {
  const bareJs = path.join(webDir, 'bare_sdl.js');
  if (!fs.existsSync(bareJs)) fail(`${bareJs} is missing: cmake --build build-web --target bare_sdl`);
  const page = await browser.newPage();
  await page.setViewport({ width: 405, height: 720 });
  // The recording goes into the program's file system before its main runs.
  await page.evaluateOnNewDocument((text) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        module = m;
        m.preRun = [].concat(m.preRun || [], [() => FS.writeFile('/many-balls.txt', text)]);
      },
    });
  }, fs.readFileSync(RECORDING, 'utf8'));
  await page.goto(`${url}?arg=--replay&arg=/many-balls.txt&arg=--frames&arg=3000`, { waitUntil: 'load' });
  await until(page, 'the replay to start', 60000, () => window.tessavil && tessavil.ready());
  await page.evaluate(() => tessavil.burst(200));
  await until(page, 'the replay to reach its low volley', 10 * 60000,
    (f) => tessavil.state().frames >= f - 20, LOW_VOLLEY_FRAME);
  await page.evaluate(() => tessavil.burst(1));
  const most = await until(page, `${enough} balls in flight`, 30000, (n) => {
    const v = tessavil.view('');
    return v.inFlight >= n ? v.inFlight : 0;
  }, enough);
  const capture = await page.evaluate(() => Module.UTF8ToString(Module._tess_capture()));
  if (capture.startsWith('error: ')) fail('the frame could not be captured: ' + capture.slice(7));
  const ours = await sampleFrames(page, '() => tessavil.frameMs()', `() => tessavil.view('').inFlight >= ${enough}`);
  if (ours.windows === 0) fail(`the balls were not out long enough to time a frame`);
  const pixels = await heapBytes(page, await page.evaluate(() => Module._tess_capture_pixels()),
    await page.evaluate(() => Module._tess_capture_bytes()));
  await page.close();

  const [w, h, , , , , textures, copies] = capture.split('\n')[0].split(' ').map(Number);
  const pictureBytes = w * h * 4;
  const outDir = webDir;
  fs.writeFileSync(path.join(outDir, 'capture.txt'), capture);
  fs.writeFileSync(path.join(outDir, 'capture.bin'), pixels.subarray(0, pixels.length - pictureBytes));
  const picture = pixels.subarray(pixels.length - pictureBytes);

  const bare = await browser.newPage();
  await bare.setViewport({ width: 405, height: 720 });
  await bare.goto(`${url}bare.html`, { waitUntil: 'load' });
  await until(bare, 'the bare program to draw', 60000, () => window.Module && Module._bare_frame_ms && Module._bare_frame_ms() > 0);
  const theirs = await sampleFrames(bare, '() => Module._bare_frame_ms()', '() => true');
  const at = await bare.evaluate(() => Module._bare_picture());
  if (!at) fail('the bare program could not read its picture back');
  const barePicture = await heapBytes(bare, at, pictureBytes);
  await bare.close();

  let diff = 0;
  for (let i = 0; i < pictureBytes; ++i) diff += Math.abs(picture[i] - barePicture[i]);
  const mean = diff / pictureBytes;
  console.log(`frame: ${ours.ms.toFixed(3)} ms mean with ${most}+ balls in flight (${ours.windows} windows of ${WINDOW_MS} ms, real time)`);
  console.log(`bare SDL frame: ${theirs.ms.toFixed(3)} ms mean drawing the same ${copies} copies of ${textures} textures (${theirs.windows} windows)`);
  console.log(`picture: mean difference ${mean.toFixed(3)} per channel (0-255; at most ${SAME_PICTURE} counts as the same picture)`);
  if (mean > SAME_PICTURE) fail('the bare program did not draw the same picture: no ratio');
  // Named by the balls really in flight when fewer than asked for were out at once.
  const named = Math.min(balls, most);
  console.log(`ratio browser-frame-vs-bare-sdl ${named} ${(ours.ms / theirs.ms).toFixed(2)} (goal at most 1.5 with ${balls}; ${most} balls in flight)`);
}

async function main() {
  for (const row of download()) console.log('download: ' + row);
  const { browser, url, close } = await openPage(webDir);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 405, height: 720 });
    await page.goto(url, { waitUntil: 'load' });
    await until(page, 'the menu', 60000, () => {
      const v = window.tessavil && tessavil.ready() ? tessavil.view('home_play.png') : null;
      return v && v.screen === 'menu' && v.frame;
    });
    console.log(`menu: interactive ${Math.round(await page.evaluate(() => performance.now()))} ms after the page began loading`);

    await frameAgainstBare(browser, url);
  } finally {
    await close();
  }
}

const guard = setTimeout(() => { console.error('figures: over 30 minutes, giving up'); process.exit(1); }, 30 * 60000);
main().then(() => clearTimeout(guard), (e) => { console.error('figures: ' + e.message); process.exit(1); });
