#!/usr/bin/env node
// The browser build in headless Chromium, driven with real mouse events: the menu comes up, a tap
// on play starts a game, a swipe fires a volley that flies and scores, a lost game's best score
// survives a page reload, a touch works as the mouse does, the menu looks like the desktop's
// headless one, a phone's screen is filled, a hidden page puts the game in the background, and a coin collected just before
// the page closes is there when it opens again, a page's own ad network pays its rewards, a
// replay's screenshot shows the frame it ended on, and the installed app loads and plays with the
// server gone and the network off. Every wait is bounded.
// Usage: browser-test.js WEB_DIR DESKTOP_PROGRAM OUT_DIR; prints the figures it measures.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { fail, openPage, until, writeBeforeMain } = require('./page-driver');
const [webDir, desktopProgram, outDir] = process.argv.slice(2);
if (!webDir || !desktopProgram || !outDir) {
  console.error('usage: browser-test.js WEB_DIR DESKTOP_PROGRAM OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const view = (frame) => (window.tessavil && tessavil.ready() ? tessavil.view(frame) : null);

// Page coordinates of a design point (y up) on the letterboxed canvas.
async function toPage(page, p) {
  return page.evaluate(([x, y]) => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const [w, h] = tessavil.view('').visible;
    return [rect.left + (x / w) * rect.width, rect.top + (1 - y / h) * rect.height];
  }, p);
}

async function tap(page, p) {
  const [x, y] = await toPage(page, p);
  await page.mouse.click(x, y);
}

// A swipe from the launcher's aim origin out along `degrees`, released to fire.
async function fire(page, degrees) {
  const v = await page.evaluate(view, '');
  const rad = (degrees * Math.PI) / 180;
  const at = (reach) => [v.aimOrigin[0] + Math.cos(rad) * reach, v.aimOrigin[1] + Math.sin(rad) * reach];
  const [x0, y0] = await toPage(page, at(90));
  const [x1, y1] = await toPage(page, at(150));
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await page.mouse.move(x1, y1, { steps: 8 });
  await page.mouse.up();
}

// Waits for the interactive menu; returns the milliseconds since navigation began.
async function menu(page) {
  const v = await until(page, 'the menu with its play button', 60000, (f) => {
    const v = window.tessavil && tessavil.ready() ? tessavil.view(f) : null;
    return v && v.screen === 'menu' && v.frame ? v : null;
  }, 'home_play.png');
  const ms = await page.evaluate(() => performance.now());
  return { play: v.frame, ms };
}

// Mean absolute difference (0-255) over the RGB channels of two PNGs, both drawn at the size of
// the first, and the PSNR in dB.
async function compare(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = src;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const pixels = (img, w, h) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const w = ia.width, h = ia.height;
    const pa = pixels(ia, w, h), pb = pixels(ib, w, h);
    let abs = 0, sq = 0;
    for (let i = 0; i < pa.length; i += 4) {
      for (let k = 0; k < 3; ++k) {
        const d = pa[i + k] - pb[i + k];
        abs += Math.abs(d);
        sq += d * d;
      }
    }
    const n = (pa.length / 4) * 3;
    return { mad: abs / n, psnr: 10 * Math.log10((255 * 255) / (sq / n)) };
  }, 'data:image/png;base64,' + pngA.toString('base64'), 'data:image/png;base64,' + pngB.toString('base64'));
}

// The page's console, shown when the test fails.
const consoleLines = [];

// 9. Bad input: a page whose data file is gone says so instead of staying blank, and with
// IndexedDB blocked the game still plays, saying once that it cannot keep the progress.
async function badInput(figures) {
  const broken = path.join(outDir, 'without-data');
  fs.rmSync(broken, { recursive: true, force: true });
  fs.cpSync(webDir, broken, { recursive: true });
  fs.rmSync(path.join(broken, 'tessavil.data'));
  const { browser, url, close } = await openPage(broken);
  try {
    const page = await browser.newPage();
    await page.goto(url, { waitUntil: 'load' });
    figures.withoutData = await until(page, 'a message for the missing data file', 30000, () => {
      const s = document.getElementById('status');
      return !s.hidden && /could not start/.test(s.textContent) ? s.textContent : null;
    });

    const blocked = await browser.newPage();
    const errors = [];
    blocked.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await blocked.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('blocked', 'SecurityError'); };
    });
    fs.copyFileSync(path.join(webDir, 'tessavil.data'), path.join(broken, 'tessavil.data'));
    await blocked.goto(`${url}?arg=--autoplay`, { waitUntil: 'load' });
    await until(blocked, 'a game without IndexedDB', 60000,
      () => window.tessavil && tessavil.ready() && tessavil.view('').inFlight > 0);
    const saving = errors.filter((e) => /progress could not be saved/.test(e));
    const other = errors.filter((e) => !/progress could not be (loaded|saved)/.test(e));
    if (saving.length > 1 || other.length) fail(`without IndexedDB the page said ${JSON.stringify(errors)}`);
  } finally {
    await close();
  }
}

async function main() {
  const { browser, url, close, stopServer } = await openPage(webDir);
  const figures = {};
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(30000);
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // Warnings too: the game's own log speaks at its own level. Chromium's note on the
    // ScriptProcessorNode SDL's audio uses is the one no library option avoids.
    const warnings = [];
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
      if (m.type() === 'warn' && !/ScriptProcessorNode is deprecated/.test(m.text())) warnings.push(m.text());
      consoleLines.push(m.text());
    });
    await page.setViewport({ width: 405, height: 720, hasTouch: true });
    await page.goto(url, { waitUntil: 'load' });

    // 1. The menu, and how it looks next to the desktop's.
    const first = await menu(page);
    if (warnings.length) fail(`warnings while loading: ${warnings.join('; ')}`);
    figures.menuMs = Math.round(first.ms);
    const canvas = await page.$('#canvas');
    const webMenu = await canvas.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(outDir, 'web-menu.png'), webMenu);
    const frames = (await page.evaluate(() => tessavil.state())).frames;
    const desktopShot = path.join(outDir, 'desktop-menu.png');
    const run = spawnSync(desktopProgram, ['--headless', '--frames', String(Math.max(frames, 1)),
      '--screenshot', desktopShot, '--save-dir', fs.mkdtempSync(path.join(os.tmpdir(), 'tessavil-save-'))],
    { timeout: 60000, env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
    if (run.status !== 0) fail(`the desktop screenshot failed: ${run.stderr}`);
    const likeness = await compare(page, webMenu, fs.readFileSync(desktopShot));
    figures.menuMeanAbsDiff = Number(likeness.mad.toFixed(2));
    figures.menuPsnrDb = Number(likeness.psnr.toFixed(1));
    // Fonts and filtering differ a little between the two renderers; a wrong layout or a
    // missing sheet differs by far more.
    if (likeness.mad > 12) fail(`the menu differs from the desktop's: mean abs diff ${likeness.mad}`);

    // 2. Play: a tap on the play button starts a game that takes aim.
    await tap(page, first.play);
    await until(page, 'the game to take aim', 30000,
      () => { const v = tessavil.view(''); return v.screen === 'play' && v.mayAim; });
    const state = await page.evaluate(() => tessavil.state());
    if (!state.sceneStack.some((s) => s.screen === 'GamePlay')) fail('no GamePlay scene in the dump: ' + JSON.stringify(state.sceneStack));

    // 2b. A hidden page is the app in the background: the music pauses and no frame counts;
    // shown again, both go on. The page's visibility is set as the browser would set it.
    const setHidden = (hidden) => page.evaluate((h) => {
      for (const [name, value] of [['hidden', h], ['visibilityState', h ? 'hidden' : 'visible']]) {
        Object.defineProperty(document, name, { configurable: true, get: () => value });
      }
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await until(page, 'the music to play', 10000,
      () => tessavil.state().audio.music === 'playing');
    await setHidden(true);
    const away = await page.evaluate(() => tessavil.state());
    await new Promise((r) => setTimeout(r, 500));
    const stillAway = await page.evaluate(() => tessavil.state());
    if (away.audio.music !== 'paused') fail(`hidden, the music is ${away.audio.music}`);
    if (stillAway.frames !== away.frames) fail(`hidden, frames went on: ${away.frames} -> ${stillAway.frames}`);
    await setHidden(false);
    await until(page, 'the music and the frames to go on again', 10000, (n) => {
      const s = tessavil.state();
      return s.audio.music === 'playing' && s.frames > n;
    }, stillAway.frames);
    figures.hiddenMusic = away.audio.music;

    // 3. A swipe fires: balls fly, and hits score.
    await fire(page, 60);
    await until(page, 'a volley in flight', 10000,
      () => tessavil.view('').inFlight > 0);
    await page.evaluate(() => tessavil.frameMs());
    await new Promise((r) => setTimeout(r, 1000));
    fs.writeFileSync(path.join(outDir, 'web-volley.png'), await canvas.screenshot({ type: 'png' }));
    figures.frameMsInFlight = Number((await page.evaluate(() => tessavil.frameMs())).toFixed(2));
    // The page is not seeded, so its board is not known: a shot may find an empty path, come
    // home and score nothing. Another angle then, a few times at most.
    const angles = [120, 90, 75, 105];
    for (let shot = 0; ; ++shot) {
      const scored = await until(page, 'the score to rise or the volley to come home', 30000, () => {
        const v = tessavil.view('');
        return v.score > 0 ? 'scored' : v.screen === 'play' && v.mayAim ? 'home' : null;
      });
      if (scored === 'scored') break;
      if (shot === angles.length) fail(`${shot + 1} volleys came home without scoring`);
      await fire(page, angles[shot]);
      await until(page, 'another volley in flight', 10000, () => tessavil.view('').inFlight > 0);
    }

    // 4. Lose the game: low shots along the bottom until the board comes down. Game time runs
    // fast between shots.
    await page.evaluate(() => tessavil.burst(20));
    let lost = null;
    for (let volley = 0; volley < 80 && !lost; ++volley) {
      for (let step = 0; step < 200; ++step) {
        const v = await page.evaluate(view, '');
        if (v.screen === 'gameover') { lost = v; break; }
        if (v.screen === 'play' && v.mayAim) break;
        await new Promise((r) => setTimeout(r, 20));
      }
      if (!lost) {
        const v = await page.evaluate(view, '');
        if (v.screen === 'play' && v.mayAim) await fire(page, volley % 2 ? 12 : 168);
      }
    }
    if (!lost) fail('the game was not lost within 80 volleys');
    await page.evaluate(() => tessavil.burst(1));
    const best = await until(page, 'the best score to be saved', 10000, () => {
      const s = tessavil.state();
      return s.saved.bestScore > 0 && window.tessavil.saved() ? s.saved.bestScore : null;
    });
    figures.bestScore = best;

    // 5. A reload keeps it.
    await page.reload({ waitUntil: 'load' });
    const again = await menu(page);
    const after = await page.evaluate(() => tessavil.state());
    if (after.saved.bestScore !== best) fail(`after a reload the best score is ${after.saved.bestScore}, not ${best}`);

    // 6. A finger works as the mouse does.
    const [tx, ty] = await toPage(page, again.play);
    await page.touchscreen.tap(tx, ty);
    await until(page, 'a game started by a touch', 30000, () => tessavil.view('').screen === 'play');
    if (errors.length) fail(`the page reported errors: ${errors.join('; ')}`);
    await page.close();

    // 6b. A portrait phone's screen is filled, the game's visible height following its shape;
    // a landscape window letterboxes the 9:16 screen. The F key asks for full screen and back.
    for (const [width, height, shown] of [[390, 844, 693], [1280, 720, 569]]) {
      const phone = await browser.newPage();
      await phone.setViewport({ width, height, isMobile: width < height, hasTouch: true });
      await phone.goto(url, { waitUntil: 'load' });
      await menu(phone);
      const fit = await phone.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { visible: tessavil.view('').visible, rect: [r.width, r.height] };
      });
      const wide = Math.min(width, (height * 405) / 720);
      const want = width < height ? [width, height] : [wide, (wide * 720) / 405];
      if (Math.abs(fit.visible[1] - shown) > 1 || Math.abs(fit.rect[0] - want[0]) > 1 ||
          Math.abs(fit.rect[1] - want[1]) > 1) {
        fail(`on ${width} x ${height} the game shows ${fit.visible} on ${fit.rect}, not ${shown} points on ${want}`);
      }
      figures[`visible${width}x${height}`] = fit.visible[1];
      if (width < height) {
        await phone.keyboard.press('f');
        await until(phone, 'full screen', 5000, () => !!document.fullscreenElement);
        await phone.keyboard.press('f');
        await until(phone, 'full screen to end', 5000, () => !document.fullscreenElement);
      }
      await phone.close();
    }

    // 7. A coin the bot collects is saved at once: the page closed the moment it has it opens
    // with it.
    const bot = await browser.newPage();
    bot.on('console', (m) => consoleLines.push(m.text()));
    await bot.goto(`${url}?arg=--autoplay&arg=--seed&arg=2`, { waitUntil: 'load' });
    await until(bot, 'the bot to start a game', 60000,
      () => window.tessavil && tessavil.ready() && tessavil.view('').screen === 'play');
    const coinsBefore = await bot.evaluate(() => tessavil.state().saved.currentCoin || 0);
    await bot.evaluate(() => tessavil.burst(20));
    const coins = await until(bot, 'the bot to collect a coin', 120000, (n) => {
      const c = tessavil.state().saved.currentCoin || 0;
      return c > n ? c : null;
    }, coinsBefore);
    await bot.close();
    const reopened = await browser.newPage();
    await reopened.goto(url, { waitUntil: 'load' });
    await menu(reopened);
    const kept = await reopened.evaluate(() => tessavil.state().saved.currentCoin || 0);
    if (kept < coins) fail(`the page closed with ${coins} coins saved opens with ${kept}`);
    figures.coinsKept = kept;
    await reopened.close();

    // 7b. A page with an ad network of its own: the game asks it rather than the stand-in, the
    // reward it reports reaches the game, and a kind that is no kind is refused with a warning.
    const ads = await browser.newPage();
    const adWarnings = [];
    ads.on('console', (m) => {
      consoleLines.push(m.text());
      if (m.type() === 'warn') adWarnings.push(m.text());
    });
    await ads.evaluateOnNewDocument(() => {
      window.tessAdsAsked = [];
      window.tessAdNetwork = {
        showRewarded: (kind) => {
          window.tessAdsAsked.push(kind);
          setTimeout(() => window.tessavil.rewardResult(kind, 1), 100);
          return true;
        },
        showInterstitial: () => window.tessAdsAsked.push('interstitial'),
      };
    });
    await ads.goto(url, { waitUntil: 'load' });
    await tap(ads, (await menu(ads)).play);
    await until(ads, 'a game to take aim under the page\'s ad network', 30000,
      () => { const v = tessavil.view(''); return v.screen === 'play' && v.mayAim; });
    const coinsAd = await ads.evaluate(view, 'ad_2_button.png');
    if (!coinsAd.frame) fail('no coins ad button in play');
    const coinsBeforeAd = await ads.evaluate(() => tessavil.state().saved.currentCoin || 0);
    await tap(ads, coinsAd.frame);
    await until(ads, 'the coins of the page\'s rewarded ad', 10000,
      (n) => (tessavil.state().saved.currentCoin || 0) === n + 5, coinsBeforeAd);
    const asked = await ads.evaluate(() => window.tessAdsAsked);
    if (JSON.stringify(asked) !== '[1]') fail(`the page's ad network was asked for ${JSON.stringify(asked)}`);
    // The stand-in ad would have sent the game to the background, pausing its music.
    const music = await ads.evaluate(() => tessavil.state().audio.music);
    if (music !== 'playing') fail(`with the page's ad network the music is ${music}`);
    await ads.evaluate(() => tessavil.rewardResult(7, 1));
    for (const end = Date.now() + 10000; !adWarnings.some((w) => /unknown kind 7/.test(w));) {
      if (Date.now() > end) fail(`no warning for a reward of kind 7: ${adWarnings.join('; ')}`);
      await new Promise((r) => setTimeout(r, 50));
    }
    figures.pageAdCoins = (await ads.evaluate(() => tessavil.state().saved.currentCoin || 0)) - coinsBeforeAd;
    await ads.close();

    // 7c. A replay's --screenshot is the frame it ended on, as the desktop's: the page's canvas
    // is cleared once shown, so the last frame must be drawn again to be read.
    const script = 'tessavil-input 1\nseed 2\nvisible 320 569\n65 down 160 234.5\n65 up 160 234.5\n';
    const scriptFile = path.join(outDir, 'play-tap.txt');
    fs.writeFileSync(scriptFile, script);
    const shooter = await browser.newPage();
    await shooter.setViewport({ width: 405, height: 720 });
    await writeBeforeMain(shooter, '/play-tap.txt', script);
    await shooter.goto(`${url}?arg=--replay&arg=/play-tap.txt&arg=--frames&arg=60&arg=--screenshot&arg=/shot.png`,
      { waitUntil: 'load' });
    const webShot = Buffer.from(await until(shooter, 'the replay\'s screenshot', 60000, () => {
      if (!FS.analyzePath('/shot.png').exists) return null;
      const d = FS.readFile('/shot.png');
      let t = '';
      for (let i = 0; i < d.length; i += 32768) t += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
      return btoa(t);
    }), 'base64');
    fs.writeFileSync(path.join(outDir, 'web-replay-shot.png'), webShot);
    const desktopReplayShot = path.join(outDir, 'desktop-replay-shot.png');
    const replayRun = spawnSync(desktopProgram, ['--headless', '--replay', scriptFile, '--frames', '60',
      '--screenshot', desktopReplayShot, '--save-dir', fs.mkdtempSync(path.join(os.tmpdir(), 'tessavil-save-'))],
    { timeout: 60000, env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
    if (replayRun.status !== 0) fail(`the desktop replay's screenshot failed: ${replayRun.stderr}`);
    const shotLikeness = await compare(shooter, webShot, fs.readFileSync(desktopReplayShot));
    figures.replayShotMeanAbsDiff = Number(shotLikeness.mad.toFixed(2));
    if (shotLikeness.mad > 12) fail(`the replay's screenshot differs from the desktop's: mean abs diff ${shotLikeness.mad}`);
    await shooter.close();

    // 8. An installable app that plays offline: the manifest parses with its icons, the service
    // worker takes the page over, and with the server gone and the network off a reload still
    // brings the menu up and a volley fires.
    const app = await browser.newPage();
    app.on('console', (m) => consoleLines.push(m.text()));
    await app.goto(url, { waitUntil: 'load' });
    const cdp = await app.target().createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors.length) fail(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
    const parsed = JSON.parse(manifest.data);
    if (parsed.display !== 'standalone' || parsed.orientation !== 'portrait-primary') {
      fail(`the manifest asks for ${parsed.display}, ${parsed.orientation}`);
    }
    const icons = await app.evaluate(async (list) => Promise.all(list.map((icon) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(`${img.naturalWidth}x${img.naturalHeight} ${icon.purpose || 'any'}`);
      img.onerror = () => resolve(`${icon.src} does not load`);
      img.src = icon.src;
    }))), parsed.icons);
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) {
      if (!icons.includes(want)) fail(`no ${want} icon among ${icons.join(', ')}`);
    }
    await until(app, 'the service worker to take the page over', 30000,
      () => !!navigator.serviceWorker.controller);
    await app.reload({ waitUntil: 'load' });
    await menu(app);
    if (!(await app.evaluate(() => !!navigator.serviceWorker.controller))) fail('the reloaded page has no service worker');
    await stopServer();
    await app.setOfflineMode(true);
    await app.reload({ waitUntil: 'load' });
    const offline = await menu(app);
    await tap(app, offline.play);
    await until(app, 'the offline game to take aim', 30000,
      () => { const v = tessavil.view(''); return v.screen === 'play' && v.mayAim; });
    await fire(app, 60);
    await until(app, 'an offline volley in flight', 10000, () => tessavil.view('').inFlight > 0);
    figures.offline = 'played';
  } finally {
    await close();
  }
  await badInput(figures);
  figures.seconds = Math.round((Date.now() - started) / 1000);
  console.log('browser test passed: ' + JSON.stringify(figures));
}

const started = Date.now();
const guard = setTimeout(() => { console.error('browser test: over 8 minutes, giving up'); process.exit(1); }, 480000);
main().then(() => { clearTimeout(guard); }, (e) => {
  console.error('browser test failed: ' + e.message);
  console.error('the page said:\n  ' + consoleLines.slice(-30).join('\n  '));
  process.exit(1);
});
