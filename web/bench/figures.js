#!/usr/bin/env node
// The browser build's figures: the download (what a first visit fetches, raw and gzipped), the
// time from page load to the interactive menu in headless Chromium, and the cost of a frame with
// N balls in flight (50 by default), reached by letting the autoplay bot play fast until it owns
// N balls. Usage: figures.js WEB_DIR [BALLS]. Every wait is bounded.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const { fail, openPage, until } = require('../test/page-driver');

const [webDir, ballsArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: figures.js WEB_DIR [BALLS]');
  process.exit(2);
}
const balls = Number(ballsArg || 50);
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

    // A fresh page with the bot playing, fast-forwarded until it owns enough balls.
    await page.goto(`${url}?arg=--autoplay&arg=--seed&arg=2`, { waitUntil: 'load' });
    await until(page, 'the bot to start a game', 60000,
      () => window.tessavil && tessavil.ready() && tessavil.view('').screen === 'play');
    // Fast-forward while the bot owns fewer balls (a new game starts over), real time once it
    // owns enough: frames are sampled while three quarters of them or more are in the air (the
    // launch interval brings the first balls home before the last one leaves).
    const owned = async () => {
      await page.evaluate(() => tessavil.burst(30));
      await until(page, `the bot to own ${balls} balls`, 20 * 60000,
        (n) => tessavil.view('').ballTotal >= n, balls);
      await page.evaluate(() => tessavil.burst(1));
    };
    await owned();
    let total = 0;
    let samples = 0;
    let most = 0;
    const end = Date.now() + 10 * 60000;
    while (samples < 20 && Date.now() < end) {
      const before = await page.evaluate(() => {
        const v = tessavil.view('');
        tessavil.frameMs();
        return v;
      });
      if (before.ballTotal < balls) {
        await owned();
        continue;
      }
      await sleep(250);
      const after = await page.evaluate(() => ({ ms: tessavil.frameMs(), v: tessavil.view('') }));
      most = Math.max(most, after.v.inFlight);
      const full = (v) => v.screen === 'play' && v.inFlight >= balls * 0.75;
      if (full(before) && full(after.v) && after.ms > 0) {
        total += after.ms;
        ++samples;
      }
    }
    if (samples === 0) fail(`never ${balls * 0.75} balls in flight (at most ${most})`);
    console.log(`frame: ${(total / samples).toFixed(2)} ms mean with ${balls}+ balls owned and ${Math.round(balls * 0.75)}+ in flight (${samples} samples of 250 ms, real time, 60 frames a second asked)`);
  } finally {
    await close();
  }
}

const guard = setTimeout(() => { console.error('figures: over 30 minutes, giving up'); process.exit(1); }, 30 * 60000);
main().then(() => clearTimeout(guard), (e) => { console.error('figures: ' + e.message); process.exit(1); });
