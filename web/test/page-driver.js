// What the browser test and the browser benchmark share: the page served on a free port and a
// headless Chromium (Debian's, found on PATH or in $CHROMIUM) driven by puppeteer-core from
// .deps/npm, and a bounded wait on the page.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');
const puppeteer = require(path.join(root, '.deps/npm/node_modules/puppeteer-core'));

function fail(message) {
  throw new Error(message);
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  fail('no chromium on PATH (set CHROMIUM to its path)');
}

// Starts the page's server on a free port (`isolated`: see serve.js); resolves with its address.
function serve(dir, isolated) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath,
      [path.join(root, 'web/serve.js'), dir, '0'].concat(isolated ? ['--isolated'] : []));
    const timer = setTimeout(() => reject(new Error('the server did not start in 10 s')), 10000);
    server.stdout.on('data', (chunk) => {
      const match = /serving (\S+)/.exec(chunk.toString());
      if (match) {
        clearTimeout(timer);
        resolve({ server, url: match[1] });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server exited with ${code}`)));
  });
}

// Polls `probe` (run in the page) until it returns a truthy value; fails after `ms`.
async function until(page, what, ms, probe, arg) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await page.evaluate(probe, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > end) fail(`waited ${ms / 1000} s for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Serves `webDir` (cross-origin isolated when `options.isolated`) and starts Chromium with a
// fresh profile; `close` ends both, `stopServer` the server alone.
async function openPage(webDir, options = {}) {
  const { server, url } = await serve(webDir, options.isolated);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tessavil-chromium-'));
  // This closed network refuses Chromium's own connections: none are made.
  const args = ['--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to start as root with its sandbox; users never need this.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // Extra switches for a diagnosis (say, TESS_CHROMIUM_ARGS='--js-flags=--no-liftoff').
  if (process.env.TESS_CHROMIUM_ARGS) args.push(...process.env.TESS_CHROMIUM_ARGS.split(' ').filter(Boolean));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(), headless: true, userDataDir: profile, args,
      protocolTimeout: 60000, timeout: 30000,
    });
  } catch (e) {
    server.kill();
    throw e;
  }
  // Ends the server alone: the page is then offline but for what the browser keeps.
  const stopServer = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.once('exit', () => resolve());
    server.kill();
  });
  const close = async () => {
    await browser.close().catch(() => {});
    await stopServer();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, url, close, stopServer };
}

// Has every page `page` loads from now on write `text` into the program's file system as
// `file` before its main runs (a recording to replay, say).
async function writeBeforeMain(page, file, text) {
  await page.evaluateOnNewDocument((name, content) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        module = m;
        m.preRun = [].concat(m.preRun || [], [() => FS.writeFile(name, content)]);
      },
    });
  }, file, text);
}

module.exports = { fail, openPage, until, writeBeforeMain };
