#!/usr/bin/env node
// The browser build's figures: the download (what a first visit fetches, raw and gzipped), the
// time from page load to the interactive menu in headless Chromium, and the cost of a frame with
// 50 balls in flight against a bare SDL program drawing the same picture in the same browser.
// The frame is reached by replaying many-balls.txt (a recorded game, its last volley aimed low so
// the balls stay out long) fast up to that volley, drawing only its last minute of play (as
// every frame is drawn in play, so the pictures of block numbers exist before the frames are
// timed; FIGURES_DRAWN_FRAMES sets how many, 0 for none). The first frame with the
// balls out is drawn once more through a device that notes its copies and textures
// (web/FrameCapture.h), and bare_sdl.js (built by `cmake --build build-web --target bare_sdl`)
// draws that list with plain SDL calls. Each run then logs every frame's cost inside the program
// (input and game time, drawing, presenting), in the game and in the bare program by turns; the
// figure is the median of the runs' ratios. Usage: figures.js WEB_DIR [BALLS [RUNS]]. Every wait
// is bounded.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const { fail, openPage, until, writeBeforeMain } = require('../test/page-driver');

// The recording the frame is reached by, the frame its low volley is fired on and how long
// after that the fast-forward stops (balls still on their way out), the frames then logged.
const RECORDING = path.join(__dirname, 'many-balls.txt');
const LOW_VOLLEY_FRAME = 40607;
const REAL_TIME_FROM = LOW_VOLLEY_FRAME + 300;
const LOGGED_FRAMES = 160;
const DRAWN_FRAMES = Math.max(0, Number(process.env.FIGURES_DRAWN_FRAMES ?? 3600));
// The bare picture must match the game's within this mean difference per channel (0 to 255).
const SAME_PICTURE = 2.0;

const [webDir, ballsArg, runsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: figures.js WEB_DIR [BALLS [RUNS]]');
  process.exit(2);
}
const balls = Number(ballsArg || 50);
// The game's frame and the bare program's are timed by turns, this many times each.
const runs = Math.max(1, Number(runsArg || 5));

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

const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const ms = (x) => x.toFixed(3);

// Opens the game replaying the recording and fast-forwards it (only its last DRAWN_FRAMES
// drawn) to shortly before the low volley's balls are all out; resolves with the page, running
// in real time.
async function gameAtTheVolley(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 405, height: 720 });
  await writeBeforeMain(page, '/many-balls.txt', fs.readFileSync(RECORDING, 'utf8'));
  await page.goto(`${url}?arg=--replay&arg=/many-balls.txt&arg=--frames&arg=3000`, { waitUntil: 'load' });
  await until(page, 'the replay to start', 60000, () => window.tessavil && tessavil.ready());
  await page.evaluate((f, drawn) => Module._tess_burst_until(f, drawn ? f - drawn : -1),
    REAL_TIME_FROM, DRAWN_FRAMES);
  await until(page, 'the replay to reach its low volley', 5 * 60000,
    (f) => tessavil.state().frames >= f, REAL_TIME_FROM);
  return page;
}

// One timed run of the game: the costs of its frames with `balls` or more in flight, each
// split into its phases ({ total, logic, draw, present } means in ms, and how many frames).
async function timeGame(browser, url) {
  const page = await gameAtTheVolley(browser, url);
  await page.evaluate((n) => Module._tess_log_frames(n), LOGGED_FRAMES);
  const text = await until(page, `${LOGGED_FRAMES} frames logged`, 60000, (n) => {
    const log = Module.UTF8ToString(Module._tess_frame_log());
    return log.split('\n').length > n ? log : '';
  }, LOGGED_FRAMES);
  await page.close();
  const frames = text.trim().split('\n').map((l) => l.split(' ').map(Number))
    .filter(([inFlight, , logic]) => inFlight >= balls && logic >= 0);
  const most = Math.max(...text.trim().split('\n').map((l) => Number(l.split(' ')[0])));
  if (frames.length === 0) fail(`no frame had ${balls} balls in flight (at most ${most}): the recording no longer gets there`);
  return {
    frames: frames.length, most, total: mean(frames.map((f) => f[1])), logic: mean(frames.map((f) => f[2])),
    draw: mean(frames.map((f) => f[3])), present: mean(frames.map((f) => f[4])),
  };
}

// The first frame with `balls` in flight as the game draws it: its copies and textures written
// beside the page for the bare program, and the game's picture of it.
async function captureFrame(browser, url) {
  const page = await gameAtTheVolley(browser, url);
  const most = await until(page, `${balls} balls in flight`, 30000, (n) => {
    const v = tessavil.view('');
    return v.inFlight >= n ? v.inFlight : 0;
  }, balls);
  const capture = await page.evaluate(() => Module.UTF8ToString(Module._tess_capture()));
  if (capture.startsWith('error: ')) fail('the frame could not be captured: ' + capture.slice(7));
  const pixels = await heapBytes(page, await page.evaluate(() => Module._tess_capture_pixels()),
    await page.evaluate(() => Module._tess_capture_bytes()));
  await page.close();
  const [w, h, , , , , textures, copies] = capture.split('\n')[0].split(' ').map(Number);
  const pictureBytes = w * h * 4;
  fs.writeFileSync(path.join(webDir, 'capture.txt'), capture);
  fs.writeFileSync(path.join(webDir, 'capture.bin'), pixels.subarray(0, pixels.length - pictureBytes));
  return { most, textures, copies, picture: pixels.subarray(pixels.length - pictureBytes) };
}

// One timed run of the bare program drawing the captured frame `count` times; with `picture`,
// also its mean difference from that picture per channel.
async function timeBare(browser, url, count, picture) {
  const bare = await browser.newPage();
  await bare.setViewport({ width: 405, height: 720 });
  await bare.goto(`${url}bare.html`, { waitUntil: 'load' });
  await until(bare, 'the bare program to draw', 60000, () => window.Module && Module._bare_log_frames && Module._bare_log_frames(30));
  // Its first frames warm up as the game's first did before they were logged.
  await until(bare, 'the bare program to warm up', 60000, () => Module.UTF8ToString(Module._bare_frame_log()).split('\n').length > 30);
  await bare.evaluate((n) => Module._bare_log_frames(n), count);
  const text = await until(bare, `${count} bare frames`, 60000, (n) => {
    const log = Module.UTF8ToString(Module._bare_frame_log());
    return log.split('\n').length > n ? log : '';
  }, count);
  let difference = null;
  if (picture) {
    const at = await bare.evaluate(() => Module._bare_picture());
    if (!at) fail('the bare program could not read its picture back');
    const barePicture = await heapBytes(bare, at, picture.length);
    let diff = 0;
    for (let i = 0; i < picture.length; ++i) diff += Math.abs(picture[i] - barePicture[i]);
    difference = diff / picture.length;
  }
  await bare.close();
  const frames = text.trim().split('\n').map((l) => l.split(' ').map(Number));
  return {
    total: mean(frames.map((f) => f[0])), draw: mean(frames.map((f) => f[1])),
    present: mean(frames.map((f) => f[2])), difference,
  };
}

// The game's frame with many balls in flight against the bare SDL program's frame of the same
// picture, by turns, and the median of their ratios.
async function frameAgainstBare(browser, url) {
  if (!fs.existsSync(path.join(webDir, 'bare_sdl.js'))) fail(`${path.join(webDir, 'bare_sdl.js')} is missing: cmake --build build-web --target bare_sdl`);
  const shot = await captureFrame(browser, url);
  const ratios = [];
  const ours = [];
  const theirs = [];
  for (let i = 0; i < runs; ++i) {
    const game = await timeGame(browser, url);
    const bare = await timeBare(browser, url, game.frames, i === 0 ? shot.picture : null);
    if (i === 0) {
      console.log(`picture: mean difference ${bare.difference.toFixed(3)} per channel between the game's frame and the bare program's (0-255; at most ${SAME_PICTURE} counts as the same picture; ${shot.copies} copies of ${shot.textures} textures)`);
      if (bare.difference > SAME_PICTURE) fail('the bare program did not draw the same picture: no ratio');
    }
    ratios.push(game.total / bare.total);
    ours.push(game);
    theirs.push(bare);
    console.log(`frame run ${i + 1}: ${ms(game.total)} ms (logic ${ms(game.logic)}, drawing ${ms(game.draw)}, present ${ms(game.present)}; ${game.frames} frames with ${balls}+ of at most ${game.most} in flight), bare SDL ${ms(bare.total)} ms (drawing ${ms(bare.draw)}, present ${ms(bare.present)}), ratio ${ratios[i].toFixed(2)}`);
  }
  const med = (list, key) => ms(median(list.map((x) => x[key])));
  console.log(`breakdown (median of ${runs} runs, ms a frame): game ${med(ours, 'total')} = logic ${med(ours, 'logic')} + drawing ${med(ours, 'draw')} + present ${med(ours, 'present')}; bare SDL ${med(theirs, 'total')} = drawing ${med(theirs, 'draw')} + present ${med(theirs, 'present')}`);
  console.log(`ratio browser-frame-vs-bare-sdl ${balls} ${median(ratios).toFixed(2)} (median of ${runs} runs by turns, from ${Math.min(...ratios).toFixed(2)} to ${Math.max(...ratios).toFixed(2)}; goal at most 1.5)`);
}

async function main() {
  for (const row of download()) console.log('download: ' + row);
  const { browser, url, close } = await openPage(webDir, { isolated: true });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 405, height: 720 });
    await page.goto(url, { waitUntil: 'load' });
    await until(page, 'the menu', 60000, () => {
      const v = window.tessavil && tessavil.ready() ? tessavil.view('home_play.png') : null;
      return v && v.screen === 'menu' && v.frame;
    });
    console.log(`menu: interactive ${Math.round(await page.evaluate(() => performance.now()))} ms after the page began loading`);
    // A page left running would share the cores with the frames timed next.
    await page.close();

    await frameAgainstBare(browser, url);
  } finally {
    await close();
  }
}

const guard = setTimeout(() => { console.error('figures: over 30 minutes, giving up'); process.exit(1); }, 30 * 60000);
main().then(() => clearTimeout(guard), (e) => { console.error('figures: ' + e.message); process.exit(1); });
