// The browser build in a real browser: Debian's chromium, headless, driven by puppeteer-core,
// the page served from a local static server. Compares the page with the native headless
// programs (same seed, same keys) and measures the page.
//
// usage: node run.js SITE_DIR NATIVE_BIN_DIR
'use strict';
const crypto = require('crypto');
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
const SOURCE = path.resolve(__dirname, '../..');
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

// ---------------------------------------------------------------- the site

// The files the page loads, as its build wrote them into it: name -> [served as, bytes].
function siteFiles(site) {
  const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  const m = /var files = (\{[^}]*\})/.exec(page);
  return m ? JSON.parse(m[1]) : {};
}

// Makes a site folder from the files of a build with the build's own step.
function makeSite(program, site) {
  const run = spawnSync('cmake', [`-DPROGRAM=${program}`, `-DPAGE=${path.join(SOURCE, 'web/index.html')}`,
                                  `-DMANUAL=${path.join(SOURCE, 'README.md')}`, `-DSITE=${site}`,
                                  '-P', path.join(SOURCE, 'web/site.cmake')], {encoding: 'utf8'});
  if (run.status !== 0) throw new Error('site.cmake: ' + run.stderr);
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

// Every layout shift not caused by input, from the first paint on: window.__shifts.
async function watchShifts(page) {
  await page.evaluateOnNewDocument(() => {
    window.__shifts = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.__shifts.push(e.value);
    }).observe({type: 'layout-shift', buffered: true});
  });
}
const shifted = (page) => page.evaluate(() => window.__shifts.reduce((a, v) => a + v, 0));

async function open(browser, url) {
  const page = await browser.newPage();
  await watchShifts(page);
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
const holding = (page) => page.evaluate(() => window.fieldcall.holding());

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

// Where the play card stands (null: not shown), and whether that is inside the picture under
// its message row (row 7 of 25), so the scoreboard and the prompts stay in sight.
async function cardBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById('card');
    if (!c) return null;
    const r = c.getBoundingClientRect(), p = document.getElementById('screen').getBoundingClientRect();
    return {x: r.left, y: r.top, w: r.width, h: r.height,
            onField: r.width > 0 && r.left >= p.left - 1 && r.right <= p.right + 1 && r.bottom <= p.bottom + 1 &&
                     r.top >= p.top + p.height * 7 / 25 - 1};
  });
}

// Where the page put its parts, in CSS pixels.
async function boxes(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const e = document.getElementById(id);
      if (!e || getComputedStyle(e).display === 'none') return null;
      const r = e.getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width, h: r.height};
    };
    const v = window.visualViewport;
    return {picture: box('screen'), coach: box('coach'), keys: box('keys'), hint: box('hint'), manual: box('manual'),
            friend: box('friend'),
            vw: v ? v.width : innerWidth, vh: v ? v.height : innerHeight,
            beside: document.documentElement.classList.contains('beside')};
  });
}

// What is wrong with a layout ('' when nothing): every part inside the viewport, none over
// another, the picture 4:3 and as large as the room the coach, the keys and the hint line
// leave it, the whole centred.
function layoutFault(b) {
  const parts = ['picture', 'coach', 'keys', 'hint'].filter((k) => b[k]);
  const near = (a, c, d = 1.5) => Math.abs(a - c) <= d;
  for (const k of parts) {
    const r = b[k];
    if (r.x < -0.5 || r.y < -0.5 || r.x + r.w > b.vw + 0.5 || r.y + r.h > b.vh + 0.5) return `${k} outside the viewport`;
  }
  for (let i = 0; i < parts.length; i++) {
    for (let j = i + 1; j < parts.length; j++) {
      const p = b[parts[i]], q = b[parts[j]];
      if (p.x < q.x + q.w - 0.5 && q.x < p.x + p.w - 0.5 && p.y < q.y + q.h - 0.5 && q.y < p.y + p.h - 0.5) {
        return `${parts[i]} over ${parts[j]}`;
      }
    }
  }
  const p = b.picture;
  if (!near(p.w * 3, p.h * 4, 4)) return 'the picture is not 4:3';
  if (!b.manual || b.manual.x + b.manual.w > b.vw + 0.5 || b.manual.w < 10) return 'the Manual link is cut off';
  if (!b.friend || b.friend.x + b.friend.w > b.vw + 0.5 || b.friend.x < b.manual.x + b.manual.w) {
    return 'the Play a friend button is cut off';
  }
  const top = Math.min(...parts.map((k) => b[k].y)), bottom = Math.max(...parts.map((k) => b[k].y + b[k].h));
  if (!near(top, b.vh - bottom, 2)) return 'not centred top to bottom';
  // As large as it can be: as wide as the room across, or the parts fill the height.
  const across = b.beside ? b.coach.x + b.coach.w - p.x : p.w;
  if (!near(p.x, b.vw - (p.x + across), 2)) return 'not centred across';
  if (!(near(across, b.vw, 2) || near(bottom - top, b.vh, 2))) return 'the picture could be larger';
  return '';
}

// The match is over: its last picture is held, or the launcher asks whether to play another.
const matchOver = (page) => page.evaluate(() => window.fieldcall.holding() || /^Play another match/.test(window.fieldcall.coach().asked));

// Plays on from the match's first question to its end, answering each statistics screen with
// X; returns the keys typed.
async function playToTheEnd(page, start) {
  let typed = start;
  await type(page, start);
  for (;;) {
    await awaitingKey(page);
    if (await matchOver(page)) return typed;
    await page.keyboard.press('X');
    typed += 'X';
    if (typed.length > 200) throw new Error('the match does not end');
  }
}

// Lets the final picture go and the launcher end (a question after the match is answered N);
// the trace of the three programs.
async function endsWithTrace(page) {
  if (await holding(page)) await type(page, '\r');
  const start = Date.now();
  while (!(await page.evaluate(() => window.fieldcall.hint().startsWith('The match is over')))) {
    if (Date.now() - start > 30000) throw new Error('the launcher does not end');
    if (await page.evaluate(() => window.fieldcall.awaitingKey())) await page.keyboard.press('N');
    await sleep(20);
  }
  return readFile(page, '/out/trace.tsv');
}

const SETUP_KEYS = '11\r31\rYN';


// ---------------------------------------------------------------- the site's names

// Every file the page loads is named by its contents, and a rebuild with one byte changed
// renames that file alone and leaves nothing of the old version.
function siteNames() {
  const files = siteFiles(SITE);
  const served = fs.readdirSync(SITE).sort();
  const wanted = ['README.txt', 'index.html'].concat(Object.values(files).map((f) => f[0])).sort();
  check(JSON.stringify(served) === JSON.stringify(wanted), 'the site holds the page, the manual and the files the page names',
        served.join(' '));
  for (const [name, [as, bytes]] of Object.entries(files)) {
    const data = fs.readFileSync(path.join(SITE, as));
    const hash = crypto.createHash('sha256').update(data).digest('hex').slice(0, 16);
    const [stem, ...ext] = name.split('.');
    check(as === `${stem}.${hash}.${ext.join('.')}` && data.length === bytes, `${name} is served as ${as}, named by its contents`);
  }
  const program = fs.mkdtempSync(path.join(TEMP, 'program-'));
  const site = fs.mkdtempSync(path.join(TEMP, 'site-'));
  for (const name of Object.keys(files)) fs.copyFileSync(path.join(SITE, files[name][0]), path.join(program, name));
  makeSite(program, site);
  const before = siteFiles(site);
  check(JSON.stringify(before) === JSON.stringify(files), 'a site made again from the same files keeps their names');
  const js = fs.readFileSync(path.join(program, 'fieldcall.js'));
  js[js.length - 2] ^= 1;
  fs.writeFileSync(path.join(program, 'fieldcall.js'), js);
  makeSite(program, site);
  const after = siteFiles(site);
  const renamed = Object.keys(after).filter((f) => after[f][0] !== before[f][0]);
  check(JSON.stringify(renamed) === JSON.stringify(['fieldcall.js']) && fs.existsSync(path.join(site, after['fieldcall.js'][0])) &&
        !fs.existsSync(path.join(site, before['fieldcall.js'][0])),
        'a rebuild with one byte of fieldcall.js changed renames it alone and removes the old one',
        `${before['fieldcall.js'][0]} -> ${after['fieldcall.js'][0]}; renamed: ${renamed.join(' ')}`);
}

// ---------------------------------------------------------------- loading

// What the page says over the canvas while it loads, or that it could not.
const status = (page) => page.evaluate(() => document.getElementById('status').textContent);

async function loading(browser, base) {
  // A blocked or missing file: one plain line within 5 s (each in a context of its own, so
  // nothing comes from the cache).
  for (const [what, match, answer] of [['the wasm blocked', /\.wasm$/, 'abort'], ['the program blocked', /fieldcall\.[0-9a-f]+\.js$/, 'abort'],
                                       ['TMDO.DAT answered 404', /TMDO\.[0-9a-f]+\.DAT$/, 404]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (!match.test(new URL(r.url()).pathname)) r.continue();
      else if (answer === 'abort') r.abort();
      else r.respond({status: answer, body: ''});
    });
    const started = Date.now();
    await page.goto(base);
    let said = '';
    while (Date.now() - started < 5000 && !/could not be loaded/.test(said)) {
      await sleep(50);
      said = await status(page);
    }
    check(/^FIELDCALL could not be loaded\. .*reload/.test(said), `with ${what} the page says it could not load`,
          `${JSON.stringify(said)} after ${Date.now() - started} ms`);
    await context.close();
  }

  // A slow line (about 1.6 Mbit/s): the page says it is loading and how much has come, and
  // the line goes once the first picture is there.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 40, downloadThroughput: 200000, uploadThroughput: 200000});
  await page.goto(base, {waitUntil: 'domcontentloaded'});
  const said = [];
  for (let i = 0; i < 6; i++) {
    said.push(await status(page));
    await sleep(400);
  }
  const received = said.map((t) => { const m = /^Loading FIELDCALL… ([\d,]+) KB of ([\d,]+) KB$/.exec(t); return m ? +m[1].replace(/,/g, '') : -1; });
  check(said[0].startsWith('Loading FIELDCALL') && received.slice(1).every((n) => n >= 0) && received[received.length - 1] > received[1],
        'a slow load says it is loading, with the bytes received', said.join(' | '));
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await awaitingKey(page);
  check(await status(page) === '', 'the loading line goes at the first picture');
  await context.close();
}

// ---------------------------------------------------------------- the hint line, by keyboard

// At 640x400 the Manual link is in view and Tab reaches it; Enter opens it, and neither key
// reaches the game. Then a first touch.
async function manualLink(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({width: 640, height: 400});
  await page.goto(base);
  await awaitingKey(page);
  const b = await boxes(page);
  const hit = await page.evaluate((x, y) => { const e = document.elementFromPoint(x, y); return e && e.id; },
                                  b.manual.x + b.manual.w / 2, b.manual.y + b.manual.h / 2);
  check(hit === 'manual' && b.manual.y + b.manual.h <= b.vh, 'at 640x400 the Manual link is in view', JSON.stringify(b.manual));
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement && document.activeElement.id) === 'manual',
        'Tab gives the Manual link the focus');
  const opened = page.browser().waitForTarget((t) => t.url().endsWith('/README.txt'), {timeout: 5000}).then((t) => t, () => null);
  await page.keyboard.press('Enter');
  const manual = await opened;
  check(manual !== null, 'Enter on it opens the manual');
  if (manual) await (await manual.page()).close();
  await page.bringToFront();
  check(await holding(page), 'Tab and Enter on the link do not reach the game');

  // The first touch on a page that began without a touch screen: the keys appear, the whole
  // layout still fits, and the tap (on the picture) goes on.
  const cdp = await page.createCDPSession();
  const p = b.picture;
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x + p.w / 2, y: p.y + p.h / 2}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await waitFor(page, () => !window.fieldcall.holding(), 'the tap on the title', 5000);
  const touched = await boxes(page);
  const fault = layoutFault(touched);
  check(fault === '' && touched.keys !== null, 'the first touch shows the keys, the layout still fits, and the tap goes on',
        fault ? fault + ' ' + JSON.stringify(touched) : `picture ${touched.picture.w}x${touched.picture.h}`);
  await page.close();
}


// ---------------------------------------------------------------- the saved games

// From the title into a computer match, F9, and the saved game kept in the browser's store;
// its bytes.
async function saveWithF9(page) {
  await type(page, '\r' + SETUP_KEYS + '\r' + 'CNXH');
  const before = await page.evaluate(() => window.fieldcall.synced());
  await page.keyboard.press('F9');
  await waitFor(page, () => window.fieldcall.files().readdir('.').includes('GAM17.STS'), 'the saved game');
  check(!(await page.evaluate(() => window.fieldcall.awaitingKey())), 'F9 saves the game during the first period');
  await waitFor(page, (n) => window.fieldcall.synced() > n, 'the files kept in the browser', 10000, before);
  await sleep(200);  // a save renames its temporary file after writing it: both synced
  await waitFor(page, () => !window.fieldcall.files().readdir('.').some((f) => f.includes('GAM17.STS.')),
                'the temporary file gone');
  return readFile(page, 'GAM17.STS');
}

// Waits until a page has written every changed file to the browser's store.
async function settled(page) {
  let last = -1;
  for (;;) {
    const now = await page.evaluate(() => window.fieldcall.synced());
    if (now === last) return;
    last = now;
    await sleep(300);
  }
}

// A file of the play folder as the browser's store keeps it (null: not there), read from any
// page of the site's host.
async function stored(page, store, name) {
  const bytes = await page.evaluate((store, key) => new Promise((resolve, reject) => {
    const open = indexedDB.open(store);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), store, '/play/' + name);
  return bytes === null ? null : Buffer.from(bytes);
}

// Two tabs of one browser, the second opened while the first is at the title: the second
// never deletes nor rolls back what the first saves. With the browser's locks (https, or
// localhost) it says the game is open in another tab, takes no keys, and starts when the
// first is closed, with the first one's saved game. Without them (plain http elsewhere) both
// play, and each tab's writes touch only the files it wrote.
async function twoTabs(base) {
  for (const locks of [true, false]) {
    const browser = await launch();
    try {
      const url = `${base}?seed=44&clock=virtual`;
      const tab = async () => {
        const page = await browser.newPage();
        if (!locks) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
        await page.goto(url);
        return page;
      };
      const first = await tab();
      await awaitingKey(first);
      const store = await first.evaluate(() => window.fieldcall.store());
      const second = await tab();
      if (locks) {
        let said = '';
        for (let i = 0; i < 100 && !said.includes('open in another tab'); i++) {
          await sleep(50);
          said = await status(second);
        }
        check(/^FIELDCALL is open in another tab/.test(said), 'a second tab says the game is open in another tab', said);
      }
      await saveWithF9(first);
      // What writes GAME.DAT in the second tab when both play.
      if (locks) {
        for (const k of ['Enter', '1', '1', 'Enter', '3', '1', 'Enter', 'Y', 'N']) await second.keyboard.press(k);
      } else {
        const before = await second.evaluate(() => window.fieldcall.synced());
        await type(second, '\r' + SETUP_KEYS);
        await waitFor(second, (n) => window.fieldcall.synced() > n, 'the second tab\'s GAME.DAT kept', 10000, before);
      }
      // The first tab plays on to its next key wait (it may have saved again at a period's
      // end) and keeps what it wrote.
      await awaitingKey(first);
      await settled(first);
      const kept = await readFile(first, 'GAM17.STS');
      const after = await stored(second, store, 'GAM17.STS');
      check(kept !== null && after !== null && after.equals(kept),
            `${locks ? '' : 'without the browser\'s locks '}the first tab's saved game stays in the store`,
            after === null ? 'the store has none' : after.equals(kept) ? '' : 'the store has another one');
      if (locks) {
        await first.close();
        await awaitingKey(second);
        const taken = await readFile(second, 'GAM17.STS');
        check(taken !== null && taken.equals(kept), 'the second tab starts when the first is closed, with its saved game');
      }
    } finally {
      await browser.close();
    }
  }
}

// Two copies of the site on one host (two paths) keep their files apart; a page of the same
// copy finds them again. Both take over the saved game of the store the copies of a host
// shared before, and leave it there.
async function twoCopies(site) {
  const root = fs.mkdtempSync(path.join(TEMP, 'copies-'));
  for (const copy of ['one', 'two']) fs.symlinkSync(site, path.join(root, copy));
  const server = await serve(root, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  const mark = async (page) => {
    const before = await page.evaluate(() => window.fieldcall.synced());
    await page.evaluate(() => window.fieldcall.files().writeFile('/play/MARK.TXT', 'one'));
    await waitFor(page, (n) => window.fieldcall.synced() > n, 'the file kept in the browser', 10000, before);
  };
  const hasMark = (page) => page.evaluate(() => window.fieldcall.files().readdir('/play').includes('MARK.TXT'));
  const SHARED = Buffer.from('a game saved when the copies of a host shared one store\r\n');
  const oldStore = (page, bytes) => page.evaluate((bytes) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/play', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      if (bytes) tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes)}, '/play/GAM17.STS');
      const get = tx.objectStore('FILE_DATA').get('/play/GAM17.STS');
      tx.oncomplete = () => { db.close(); resolve(get.result ? Array.from(get.result.contents) : null); };
    };
  }), bytes);
  try {
    const manual = await browser.newPage();  // a page of the host that is not the game (it has no icon: a 404)
    await manual.goto(base + 'one/README.txt');
    await oldStore(manual, Array.from(SHARED));
    await manual.close();
    const one = await open(browser, base + 'one/');
    await awaitingKey(one);
    const taken = await readFile(one, 'GAM17.STS');
    check(taken !== null && taken.equals(SHARED), 'a copy takes over the saved game of the store shared before');
    await mark(one);
    const stores = [await one.evaluate(() => window.fieldcall.store())];
    await one.close();
    const two = await open(browser, base + 'two/index.html');
    await awaitingKey(two);
    stores.push(await two.evaluate(() => window.fieldcall.store()));
    check(stores[0] !== stores[1] && !(await hasMark(two)), 'two copies of the site on one host keep their files apart',
          stores.join(' | '));
    const alsoTaken = await readFile(two, 'GAM17.STS');
    check(alsoTaken !== null && alsoTaken.equals(SHARED), 'the other copy takes over the shared saved game too');
    await two.close();
    const again = await open(browser, base + 'one/index.html');
    await awaitingKey(again);
    check(await hasMark(again), 'the same copy, as /one/index.html, finds its files again');
    const left = await oldStore(again, null);
    check(left !== null && Buffer.from(left).equals(SHARED), 'the shared store keeps it');
  } finally {
    await browser.close();
    server.close();
  }
}


// ---------------------------------------------------------------- a phone

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Taps the touch key of a character, once the program waits for a key; the key must be on
// the keypad, which shows the keys of the question being asked.
async function tap(page, ch) {
  await awaitingKey(page);
  const code = ch.charCodeAt(0);
  const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#keypad button')).map((b) => b.textContent));
  const button = await page.$(`#keypad button[data-key="${code}"]`);
  if (!button) throw new Error(`no touch key ${JSON.stringify(ch)} among ${JSON.stringify(shown)} at: ${(await page.evaluate(() => window.fieldcall.coach().asked))}`);
  await button.tap();
}

// Taps the picture where it waits for any key.
async function tapPicture(page) {
  await awaitingKey(page);
  if (!(await page.evaluate(() => window.fieldcall.coach().anyKey || window.fieldcall.holding()))) {
    throw new Error('the picture waits for no key: ' + (await page.evaluate(() => window.fieldcall.coach().asked)));
  }
  await page.tap('#screen');
}

// An emulated phone held upright, touch only: the whole picture, the coach and the keys in
// view without a layout shift; from the title into a match against the computer by taps
// alone, three downs called, each as the play log books it; then turned sideways.
async function phone(browser, base) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('  page error: ' + e.message));
  await page.setViewport(PHONE);
  await watchShifts(page);
  await page.goto(`${base}?seed=5&clock=virtual&playlog=playlog.jsonl`);
  await awaitingKey(page);
  const b = await boxes(page);
  const fault = layoutFault(b);
  check(fault === '' && b.keys !== null, 'at 390x844 (touch) the whole picture, the coach and the keys are in view',
        fault ? fault + ' ' + JSON.stringify(b) : `picture ${b.picture.w}x${b.picture.h}`);

  await tapPicture(page);
  check(await page.evaluate(() => window.fieldcall.audio() !== null), 'a tap on the title goes on and starts the sound');
  for (const ch of '11\r31\rYN') await tap(page, ch);
  await tapPicture(page);  // the averages
  for (const ch of 'HNH') await tap(page, ch);  // you play the home club, a new match, heads
  const calls = [];
  for (let n = 0; calls.length < 3; n++) {
    if (n > 40) throw new Error('three downs are not called');
    await awaitingKey(page);
    const coach = await page.evaluate(() => window.fieldcall.coach());
    if (coach.anyKey) {
      await tapPicture(page);
    } else if (/^[0-9]+$/.test(coach.keys)) {
      const code = (/on defence/.test(coach.asked) ? 11 : 21) + calls.length;
      calls.push(code);
      for (const ch of String(code)) await tap(page, ch);
    } else {
      await tap(page, coach.keys[0]);  // the kick-off choice, fourth down, a penalty: the first key
    }
  }
  await waitFor(page, () => window.fieldcall.files().readdir('/out').includes('playlog.jsonl') &&
                            window.fieldcall.files().readFile('/out/playlog.jsonl', {encoding: 'utf8'}).split('\n').filter((l) => l.includes('"scrimmage"')).length >= 3,
                'three plays in the play log');
  const booked = String(await readFile(page, '/out/playlog.jsonl')).split('\n').filter((l) => l).map((l) => JSON.parse(l))
    .filter((p) => p.action === 'scrimmage').map((p) => (p.snap.Possession === 2 ? p.snap.OffensePlay : p.snap.DefensePlay));
  check(JSON.stringify(booked.slice(0, 3)) === JSON.stringify(calls), 'three downs called by taps alone, as the play log books them',
        `tapped ${calls.join(' ')}, booked ${booked.join(' ')}`);
  // What the coach says is live text, and the canvas has a text alternative pointing to it.
  const spoken = await page.evaluate(() => {
    const live = document.querySelector('[aria-live="polite"]'), canvas = document.getElementById('screen');
    const about = document.getElementById(canvas.getAttribute('aria-describedby') || '');
    return {live: live ? live.textContent : '', asked: window.fieldcall.coach().asked, said: window.fieldcall.coach().said,
            label: canvas.getAttribute('aria-label') || '', about: about ? about.contains(live) : false};
  });
  check(spoken.asked !== '' && spoken.live.includes(spoken.asked) && spoken.live.includes(spoken.said) &&
        spoken.label !== '' && spoken.about, 'the coach is live text that the canvas\'s text alternative points to',
        JSON.stringify(spoken));
  const shift = await shifted(page);
  // The play card: its button shows it over the field, a tap on it puts it away.
  await page.tap('#card-button');
  const card = await cardBox(page);
  check(card !== null && card.onField, 'the play card button shows the card over the field', JSON.stringify(card));
  await page.tap('#card');
  check(await page.evaluate(() => !document.getElementById('card')), 'a tap on the card puts it away');
  check(shift < 0.05, 'no layout shift over 0.05 from the first paint to the third down', shift.toFixed(4));

  // Turned sideways the keys go beside the picture; on a tablet under it; all of it in view.
  for (const [size, beside] of [[{width: 844, height: 390}, true], [{width: 820, height: 1180, deviceScaleFactor: 2}, false]]) {
    await page.setViewport(Object.assign({}, PHONE, size));
    await sleep(200);
    const b = await boxes(page);
    const fault = layoutFault(b) || (b.beside !== beside ? 'the keys are not ' + (beside ? 'beside' : 'under') + ' the picture' : '');
    check(fault === '' && b.keys !== null, `at ${size.width}x${size.height} (touch) the keys go ${beside ? 'beside' : 'under'} the whole picture`,
          fault ? fault + ' ' + JSON.stringify(b) : `picture ${b.picture.w}x${b.picture.h}`);
  }
  await page.close();
}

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
      const files = siteFiles(SITE);
      const sizes = ['index.html'].concat(['fieldcall.js', 'fieldcall.wasm', 'TMDO.DAT', 'TMDD.DAT'].map((f) => files[f][0]))
        .map((f) => fs.statSync(path.join(SITE, f)).size);
      const total = sizes.reduce((a, b) => a + b, 0);
      console.log(`     download: ${total} bytes (wasm ${sizes[2]}, js ${sizes[1]}), served ${served.bytes} bytes`);
      check(first > 0, 'the first picture appears', `${first.toFixed(0)} ms after the page began to load`);
      check(await page.evaluate(() => window.fieldcall.audio() === null), 'no sound before the first key');
      const shift = await shifted(page);
      check(shift < 0.05, 'no layout shift over 0.05 from the first paint to the title', shift.toFixed(4));
      // The picture: the largest 4:3 box that leaves room for the coach and the hint line,
      // under it or (where that gives a larger picture) beside it.
      for (const [vw, vh, ratio] of [[960, 760, 1], [1280, 720, 1], [500, 900, 1], [800, 600, 2], [640, 400, 1]]) {
        await page.setViewport({width: vw, height: vh, deviceScaleFactor: ratio});
        await sleep(100);
        const b = await boxes(page);
        const fault = layoutFault(b);
        check(fault === '', `at ${vw}x${vh} (pixel ratio ${ratio}) the page lays out the picture, the coach and the hint`,
              fault ? fault + ' ' + JSON.stringify(b) : `picture ${b.picture.w}x${b.picture.h}${b.beside ? ', coach beside' : ''}`);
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
        const card = await cardBox(page);
        check(card !== null && card.onField, 'F11 shows the play card over the field, under the message row', JSON.stringify(card));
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
      const playlog = await readFile(page, '/out/playlog.jsonl');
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
    await loading(browser, base);
    await manualLink(browser, base);
    await phone(browser, base);
  } finally {
    await browser.close();
  }
  siteNames();

  // F9 during a match, a reload, and the saved game goes on (a fresh browser: empty storage).
  {
    const SEED = 44;
    const browser2 = await launch();
    try {
      const url = `${base}?seed=${SEED}&clock=virtual&trace=trace.tsv`;
      const page = await open(browser2, url);
      const kept = await saveWithF9(page);
      // A link whose trace and play log name the saved game: the program starts, and the saved
      // game stays as it was.
      await page.goto(`${base}?seed=${SEED}&trace=../play/GAM17.STS&playlog=%2Fplay%2FGAM17.STS`);
      await awaitingKey(page);
      await sleep(300);
      const untouched = await readFile(page, 'GAM17.STS');
      check(untouched !== null && untouched.equals(kept) &&
            (await page.evaluate(() => window.fieldcall.files().readdir('/out').length)) === 2,
            'a trace or play log named by a path in the address writes nothing');
      await page.goto(url);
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
  await twoTabs(base);
  await twoCopies(SITE);
  server.close();
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log('FAIL ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
