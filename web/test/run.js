// The browser build in a real browser: Debian's chromium, headless, driven by puppeteer-core,
// the page served from a local static server. Compares the page with the native headless
// programs (same seed, same keys) and measures the page.
//
// usage: node run.js SITE_DIR NATIVE_BIN_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve.js');

const SITE = path.resolve(process.argv[2] || '../../build-web/web/site');
const BIN = path.resolve(process.argv[3] || '../../build/bin');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const W = 640, H = 350;
const TEMP = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldcall-web-test-'));
process.on('exit', () => fs.rmSync(TEMP, {recursive: true, force: true}));

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// ---------------------------------------------------------------- native headless runs

function headless(program, {keys = '', seed = 7, files = {}, env = {}} = {}) {
  const dir = fs.mkdtempSync(path.join(TEMP, program + '-'));
  for (const f of ['TMDO.DAT', 'TMDD.DAT']) fs.copyFileSync(path.join(BIN, f), path.join(dir, f));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(path.join(BIN, program), [], {
    cwd: dir, encoding: 'utf8', timeout: 120000,
    env: Object.assign({}, process.env, {
      FIELDCALL_VIDEO: 'headless', FIELDCALL_KEYS: keys, FIELDCALL_SEED: String(seed),
      FIELDCALL_TRACE: 'trace.tsv', FIELDCALL_PLAYLOG: 'playlog.jsonl',
    }, env),
  });
  const read = (f) => (fs.existsSync(path.join(dir, f)) ? fs.readFileSync(path.join(dir, f)) : null);
  return {status: run.status, stderr: run.stderr, dir, read};
}

// The events of a trace without their times, up to the end of the third program (the match).
function events(trace) {
  const all = String(trace || '').split('\n').filter((l) => l).map((l) => l.slice(l.indexOf('\t') + 1));
  let ends = 0;
  const n = all.findIndex((e) => e.startsWith('END\t') && ++ends === 3);
  return n < 0 ? all : all.slice(0, n + 1);
}

function firstDifference(a, b) {
  const n = Math.max(a.length, b.length);
  for (let i = 0; i < n; i++) {
    if (a[i] !== b[i]) return `line ${i + 1}: page ${JSON.stringify(a[i])}, headless ${JSON.stringify(b[i])}`;
  }
  return '';
}

// ---------------------------------------------------------------- PNG reading (8-bit RGB)

function decodePng(bytes) {
  let pos = 8;
  let width = 0, height = 0, type = 0;
  const data = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos);
    const kind = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8) throw new Error('PNG: only 8-bit channels are read');
      type = body[9];
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    pos += 12 + len;
  }
  const channels = type === 2 ? 3 : type === 6 ? 4 : 0;
  if (!channels) throw new Error('PNG: colour type ' + type + ' is not read');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    }
    prev = line;
  }
  return {width, height, rgb: out};
}

// Pixels of RGBA against RGB; the count that differ.
function differing(rgba, rgb) {
  let n = 0;
  for (let i = 0; i < W * H; i++) {
    if (rgba[4 * i] !== rgb[3 * i] || rgba[4 * i + 1] !== rgb[3 * i + 1] || rgba[4 * i + 2] !== rgb[3 * i + 2]) n++;
  }
  return n;
}

// ---------------------------------------------------------------- the browser

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function launch() {
  const profile = fs.mkdtempSync(path.join(TEMP, 'profile-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: CHROMIUM, headless: true, args, defaultViewport: {width: 960, height: 760}});
}

async function open(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('  page error: ' + e.message));
  page.on('console', (m) => {
    // The test's own pixel reads draw the browser's advice on reading canvases often.
    if ((m.type() === 'error' || m.type() === 'warn') && !m.text().includes('willReadFrequently')) {
      console.log('  console: ' + m.text());
    }
  });
  await page.goto(url);
  return page;
}

async function waitFor(page, fn, what, timeoutMs = 60000, ...args) {
  const start = Date.now();
  for (;;) {
    if (await page.evaluate(fn, ...args)) return true;
    if (Date.now() - start > timeoutMs) throw new Error('timed out waiting for ' + what);
    await sleep(10);
  }
}

const awaitingKey = (page) => waitFor(page, () => window.fieldcall && window.fieldcall.awaitingKey(), 'a key wait');
// A final picture held, or the launcher's question over the farewell (which comes at once).
const holding = (page) => page.evaluate(() => {
  const hint = window.fieldcall.hint();
  return hint === 'Press a key to go on.' || hint.startsWith('Play another match?');
});

const KEY_NAMES = {'\r': 'Enter'};
// Types each key when the program waits for one, as a key script hands them over.
async function type(page, keys) {
  for (const k of keys) {
    await awaitingKey(page);
    await page.keyboard.press(KEY_NAMES[k] || k);
  }
}

async function readFile(page, name) {
  const text = await page.evaluate((n) => {
    const FS = window.fieldcall.files();
    try {
      return Array.from(FS.readFile(n)).map((b) => String.fromCharCode(b)).join('');
    } catch (e) {
      return null;
    }
  }, name);
  return text === null ? null : Buffer.from(text, 'latin1');
}

async function canvasPixels(page) {
  const text = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return [c.width, c.height, btoa(s)];
  });
  return {width: text[0], height: text[1], rgba: Buffer.from(text[2], 'base64')};
}

// Plays on from the match's first question to the final picture, answering each statistics
// screen with X; returns the keys typed.
async function playToTheEnd(page, start) {
  let typed = start;
  await type(page, start);
  for (;;) {
    await awaitingKey(page);
    if (await holding(page)) return typed;
    await page.keyboard.press('X');
    typed += 'X';
    if (typed.length > 200) throw new Error('the match does not end');
  }
}

// Lets the final picture go and the launcher end (a question after the match is answered N);
// the trace of the three programs.
async function endsWithTrace(page) {
  await type(page, '\r');
  const start = Date.now();
  while (!(await page.evaluate(() => window.fieldcall.hint().startsWith('The match is over')))) {
    if (Date.now() - start > 30000) throw new Error('the launcher does not end');
    if (await page.evaluate(() => window.fieldcall.awaitingKey())) await page.keyboard.press('N');
    await sleep(20);
  }
  return readFile(page, 'trace.tsv');
}

const SETUP_KEYS = '11\r31\rYN';

// ---------------------------------------------------------------- the checks

async function main() {
  const served = {bytes: 0, files: new Set()};
  const server = await serve(SITE, 0, (file, size) => { served.bytes += size; served.files.add(file); });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    // The title as the player sees it first: real clock, no settings. Download size, the time
    // to the first picture, and the idle tab.
    {
      const page = await open(browser, base);
      await awaitingKey(page);
      const first = await page.evaluate(() => window.fieldcall.firstPictureMs());
      const sizes = ['index.html', 'fieldcall.js', 'fieldcall.wasm', 'TMDO.DAT', 'TMDD.DAT']
        .map((f) => fs.statSync(path.join(SITE, f)).size);
      const total = sizes.reduce((a, b) => a + b, 0);
      console.log(`     download: ${total} bytes (wasm ${sizes[2]}, js ${sizes[1]}), served ${served.bytes} bytes`);
      check(first > 0, 'the first picture appears', `${first.toFixed(0)} ms after the page began to load`);
      check(await page.evaluate(() => window.fieldcall.audio() === null), 'no sound before the first key');
      // The picture: the largest 4:3 box above the hint line, centred; the hint line under it.
      for (const [vw, vh, ratio] of [[960, 760, 1], [1280, 720, 1], [500, 900, 1], [800, 600, 2]]) {
        await page.setViewport({width: vw, height: vh, deviceScaleFactor: ratio});
        await sleep(100);
        const box = await page.evaluate(() => {
          const r = document.getElementById('screen').getBoundingClientRect();
          const hint = document.getElementById('hint').getBoundingClientRect();
          return {x: r.left, y: r.top, w: r.width, h: r.height, hintTop: hint.top, hintH: hint.height,
                  areaW: window.innerWidth, areaH: window.innerHeight};
        });
        const room = box.areaH - box.hintH;
        check(Math.abs(box.w * 3 - box.h * 4) <= 4 && (Math.abs(box.w - box.areaW) <= 1 || Math.abs(box.h - room) <= 1) &&
              Math.abs(box.x * 2 + box.w - box.areaW) <= 2 && Math.abs(box.y * 2 + box.h - room) <= 2 &&
              Math.abs(box.hintTop - (box.y + box.h)) <= 1,
              `at ${vw}x${vh} (pixel ratio ${ratio}) the picture is the largest 4:3 box over the hint line, centred`,
              JSON.stringify(box));
      }
      await page.setViewport({width: 960, height: 760});

      const title = decodePng(headless('title', {env: {FIELDCALL_SCREENSHOT: 'title.png'}}).read('title.png'));
      // Blinking text blinks on the canvas; the headless picture shows its visible phase.
      let diff = -1;
      for (let i = 0; i < 40 && diff !== 0; i++) {
        const c = await canvasPixels(page);
        if (!check(c.width === W && c.height === H, 'the canvas holds 640x350', `${c.width}x${c.height}`)) break;
        diff = differing(c.rgba, title.rgb);
        if (diff) await sleep(37);
      }
      check(diff === 0, 'the title on the canvas equals the headless picture pixel for pixel',
            diff ? `${diff} pixels differ` : '');

      // F11 is the page's: it never reaches the program (the title stays up) and shows the
      // play card over the picture when the programs give one.
      const titleShown = (await canvasPixels(page)).rgba;
      await page.keyboard.press('F11');
      await sleep(300);
      check(await holding(page), 'F11 does not reach the program');
      if (await page.evaluate(() => window.fieldcall.hasCard())) {
        const card = await page.evaluate(() => {
          const c = document.getElementById('card');
          return c ? {w: c.width, h: c.height, shown: c.getBoundingClientRect().width > 0} : null;
        });
        check(card !== null && card.shown, 'F11 shows the play card over the page', JSON.stringify(card));
        check((await canvasPixels(page)).rgba.equals(titleShown), 'the card never reaches the picture');
        await page.keyboard.press('F11');
        await sleep(300);
        check(await page.evaluate(() => !document.getElementById('card') && !window.fieldcall.cardShown()),
              'a second F11 hides it');
      } else {
        console.log('     (no play card given by the programs: the card is not shown)');
        await page.keyboard.press('F11');
      }

      // F12: the picture (visible phase) as a PNG download.
      const downloads = fs.mkdtempSync(path.join(TEMP, 'downloads-'));
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
      await page.keyboard.press('F12');
      const shot = path.join(downloads, 'fieldcall-001.png');
      for (let i = 0; i < 200 && !fs.existsSync(shot); i++) await sleep(25);
      if (check(fs.existsSync(shot), 'F12 saves a screenshot as a download')) {
        const png = decodePng(fs.readFileSync(shot));
        const rgba = Buffer.alloc(W * H * 4);
        for (let i = 0; i < W * H; i++) png.rgb.copy(rgba, 4 * i, 3 * i, 3 * i + 3);
        check(png.width === W && png.height === H && differing(rgba, title.rgb) === 0,
              'the screenshot equals the headless picture');
      }

      // Idle at the title: CPU time over wall time, and long tasks.
      await page.evaluate(() => {
        window.__longTasks = [];
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.__longTasks.push(e.duration);
        }).observe({type: 'longtask', buffered: false});
      });
      await cdp.send('Performance.enable');
      const metric = async () => {
        const m = (await cdp.send('Performance.getMetrics')).metrics;
        const get = (n) => m.find((x) => x.name === n).value;
        return {task: get('TaskDuration'), time: get('Timestamp')};
      };
      const a = await metric();
      await sleep(5000);
      const b = await metric();
      const cpu = (b.task - a.task) / (b.time - a.time);
      const longTasks = await page.evaluate(() => window.__longTasks);
      console.log(`     idle: ${(cpu * 100).toFixed(2)} % of one core over ${(b.time - a.time).toFixed(1)} s, ` +
                  `${longTasks.length} long tasks`);
      check(cpu < 0.02, 'an idle tab uses next to no CPU', `${(cpu * 100).toFixed(2)} %`);
      check(longTasks.length === 0, 'no long task over 50 ms while idle', longTasks.join(', '));

      // F5 belongs to the game: the page stays.
      await page.evaluate(() => { window.__stayed = true; });
      await page.keyboard.press('F5');
      await sleep(1000);
      check(await page.evaluate(() => window.__stayed === true), 'F5 does not reload the page');

      // The league screen waits for a key the other way (one wake a second): idle as well.
      await type(page, '\r');
      await awaitingKey(page);
      check(await page.evaluate(() => window.fieldcall.audio() !== null), 'the first key starts the sound');
      // Its prompt blinks at the window's rate: 16 frames shown, 16 hidden at 60 a second.
      const flips = await page.evaluate(async () => {
        const c = document.getElementById('screen').getContext('2d');
        const sum = () => {
          const d = c.getImageData(0, 0, 640, 350).data;
          let h = 0;
          for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) | 0;
          return h;
        };
        const times = [];
        let last = sum();
        const end = performance.now() + 1800;
        while (performance.now() < end) {
          await new Promise((r) => setTimeout(r, 5));
          const h = sum();
          if (h !== last) times.push(performance.now());
          last = h;
        }
        return times;
      });
      // The page's blink timer keeps to the phase boundaries, so a late change does not delay
      // the next: the mean gap holds even on a busy machine.
      const gaps = flips.slice(1).map((t, i) => t - flips[i]);
      const mean = gaps.length ? (flips[flips.length - 1] - flips[0]) / gaps.length : 0;
      check(gaps.length >= 4 && Math.abs(mean - 1000 * 16 / 60) < 12 && gaps.every((g) => g > 150 && g < 400),
            'blinking text changes phase every 16/60 s', gaps.map((g) => g.toFixed(0)).join(' '));
      await page.evaluate(() => { window.__longTasks = []; });
      const c = await metric();
      await sleep(3000);
      const d = await metric();
      const cpu2 = (d.task - c.task) / (d.time - c.time);
      const longTasks2 = await page.evaluate(() => window.__longTasks);
      console.log(`     idle at the league screen: ${(cpu2 * 100).toFixed(2)} % of one core, ${longTasks2.length} long tasks`);
      // Blinking costs a repaint 3.75 times a second.
      check(cpu2 < 0.04 && longTasks2.length === 0, 'idle at the league screen too', `${(cpu2 * 100).toFixed(2)} %`);

      // On to a computer match on the real clock: the field moves, and what it costs is the
      // baseline for the idle figures.
      await type(page, SETUP_KEYS + '\r' + 'CNXH');
      await sleep(1000);
      const before = (await canvasPixels(page)).rgba;
      await page.evaluate(() => { window.__longTasks = []; });
      const e = await metric();
      await sleep(3000);
      const f = await metric();
      const after = (await canvasPixels(page)).rgba;
      const busy = (f.task - e.task) / (f.time - e.time);
      const longTasks3 = await page.evaluate(() => window.__longTasks);
      console.log(`     playing (real clock): ${(busy * 100).toFixed(2)} % of one core, ${longTasks3.length} long tasks; ` +
                  `idle at the title is ${(cpu / busy).toFixed(3)} of that, at the league screen ${(cpu2 / busy).toFixed(3)}`);
      check(!before.equals(after), 'the match runs on the real clock');
      await page.close();
    }

    // Seeded computer matches from the title to the farewell equal the same seeds headless
    // (one kicked off by each team).
    for (const [SEED, start] of [[31, 'CNXH'], [6, 'CNXV']]) {
      console.log(`     seed ${SEED}, ${start}:`);
      const page = await open(browser, `${base}?seed=${SEED}&clock=virtual&trace=trace.tsv&playlog=playlog.jsonl`);
      await type(page, '\r' + SETUP_KEYS + '\r');
      const started = Date.now();
      const gameKeys = await playToTheEnd(page, start);
      const seconds = (Date.now() - started) / 1000;
      const trace = await endsWithTrace(page);
      const saved = await readFile(page, 'GAM17.STS');
      const playlog = await readFile(page, 'playlog.jsonl');
      console.log(`     the match took ${seconds.toFixed(1)} s in the page (virtual clock)`);
      const native = headless('fieldcall', {keys: '11{Enter}31{Enter}YN' + gameKeys, seed: SEED});
      check(native.status === 0, 'the headless match ends normally', native.stderr);
      check(String(trace).includes('Goodbye.'), 'the page reaches the farewell');
      const diff = firstDifference(events(trace), events(native.read('trace.tsv')));
      check(diff === '', 'the page\'s trace equals the headless trace', diff);
      check(saved !== null && saved.equals(native.read('GAM17.STS')),
            'the final score and statistics (GAM17.STS) equal the headless ones');
      check(playlog !== null && playlog.equals(native.read('playlog.jsonl')), 'the play log equals the headless one');
      // Every tone from the first key on went to Web Audio, at its length.
      const audio = await page.evaluate(() => window.fieldcall.audio());
      const lines = events(trace);
      let toneS = 0;
      for (const l of lines.slice(lines.findIndex((e) => e.startsWith('END')))) {
        const f = l.split('\t');
        if (f[0] === 'TONE') toneS += Number(f[2]) / 18.2;
      }
      check(audio !== null && toneS > 0 && Math.abs(audio.frames - toneS * audio.rate) <= 2,
            'the tones reach Web Audio at their lengths',
            audio ? `${audio.frames} samples for ${toneS.toFixed(3)} s at ${audio.rate} Hz` : 'no sound');
      await page.close();
    }
  } finally {
    await browser.close();
  }

  // F9 during a match, a reload, and the saved game goes on (a fresh browser: empty storage).
  {
    const SEED = 44;
    const browser2 = await launch();
    try {
      const url = `${base}?seed=${SEED}&clock=virtual&trace=trace.tsv`;
      const page = await open(browser2, url);
      await type(page, '\r' + SETUP_KEYS + '\r' + 'CNXH');
      const before = await page.evaluate(() => window.fieldcall.synced());
      await page.keyboard.press('F9');
      let periodEnded = false;
      await waitFor(page, () => {
        const FS = window.fieldcall.files();
        return FS.readdir('.').includes('GAM17.STS');
      }, 'the saved game');
      periodEnded = await page.evaluate(() => window.fieldcall.awaitingKey());
      check(!periodEnded, 'F9 saves the game during the first period');
      const saved = await readFile(page, 'GAM17.STS');
      await waitFor(page, (n) => window.fieldcall.synced() > n, 'the files kept in the browser', 10000, before);
      await sleep(200);  // a save renames its temporary file after writing it: both synced
      await waitFor(page, () => !window.fieldcall.files().readdir('.').some((f) => f.includes('GAM17.STS.')),
                    'the temporary file gone');
      const kept = await readFile(page, 'GAM17.STS');
      await page.reload();
      await awaitingKey(page);
      const reloaded = await readFile(page, 'GAM17.STS');
      check(reloaded !== null && reloaded.equals(kept), 'GAM17.STS survives the reload');
      await type(page, '\r' + SETUP_KEYS + '\r');
      const keys = await playToTheEnd(page, 'CY');
      const trace = await endsWithTrace(page);
      const final = await readFile(page, 'GAM17.STS');
      check(String(trace).includes('Goodbye.'), 'the continued game reaches the farewell');
      const native = headless('fieldcall', {keys: '11{Enter}31{Enter}YN' + keys, seed: SEED, files: {'GAM17.STS': kept}});
      check(native.status === 0, 'the headless continuation ends normally', native.stderr);
      check(final !== null && final.equals(native.read('GAM17.STS')),
            'the continued game ends as the same saved game continued headless');
      await page.close();
    } finally {
      await browser2.close();
    }
  }
  server.close();
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log('FAIL ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
