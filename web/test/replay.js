// The page plays a recording made by the native launcher (?replay=NAME) to the same play log
// and saved game.
//
// usage: node replay.js SITE_DIR NATIVE_BIN_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve.js');

const SITE = path.resolve(process.argv[2]);
const BIN = path.resolve(process.argv[3]);
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const TEMP = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldcall-replay-test-'));
const NAME = `replay-test-${process.pid}.rec`;
process.on('exit', () => {
  fs.rmSync(TEMP, {recursive: true, force: true});
  fs.rmSync(path.join(SITE, NAME), {force: true});
});

async function main() {
  // A computer match recorded natively, with a function key inside a wait; it ends where its
  // keys run out, at the first period's statistics.
  const dir = path.join(TEMP, 'native');
  fs.mkdirSync(dir);
  for (const f of ['TMDO.DAT', 'TMDD.DAT']) fs.copyFileSync(path.join(BIN, f), path.join(dir, f));
  const run = spawnSync(path.join(BIN, 'fieldcall'), ['--headless'], {
    cwd: dir, encoding: 'utf8', timeout: 120000,
    env: Object.assign({}, process.env, {
      FIELDCALL_KEYS: '11{Enter}31{Enter}YNCNXH{wait 50}{F10}', FIELDCALL_SEED: '31',
      FIELDCALL_RECORD: 'match.rec', FIELDCALL_PLAYLOG: 'playlog.jsonl', FIELDCALL_VIDEO: 'headless',
    }),
  });
  if (run.status !== 3) throw new Error(`the native match ended with ${run.status}: ${run.stderr}`);
  fs.copyFileSync(path.join(dir, 'match.rec'), path.join(SITE, NAME));
  const log = fs.readFileSync(path.join(dir, 'playlog.jsonl'));
  const saved = fs.readFileSync(path.join(dir, 'GAM17.STS'));

  const server = await serve(SITE, 0);
  const args = ['--headless', '--disable-gpu', '--no-first-run', `--user-data-dir=${path.join(TEMP, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args});
  let failures = 0;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('  page error: ' + e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/?replay=${NAME}&clock=virtual&playlog=playlog.jsonl`);
    const read = (name) => page.evaluate((n) => {
      try {
        return Array.from(window.fieldcall.files().readFile(n)).map((b) => String.fromCharCode(b)).join('');
      } catch (e) {
        return null;
      }
    }, name);
    // The recording's keys used up, the page's keyboard takes over: the program waits for a
    // key while its play log stays as it is (on the virtual clock the replay itself runs on).
    const start = Date.now();
    let last = null, still = 0;
    while (still < 3) {
      if (Date.now() - start > 90000) throw new Error('the replay does not reach its end');
      await new Promise((r) => setTimeout(r, 1000));
      const now = await read('/out/playlog.jsonl');
      const waiting = await page.evaluate(() => window.fieldcall && window.fieldcall.awaitingKey());
      still = waiting && now !== null && now === last ? still + 1 : 0;
      last = now;
    }
    const pageLog = await read('/out/playlog.jsonl');
    const pageSaved = await read('/replay/GAM17.STS');
    const same = (a, b) => a !== null && Buffer.from(a, 'latin1').equals(b);
    const checks = [[same(pageLog, log), 'the page replays the recording to the same play log'],
                    [same(pageSaved, saved), 'and to the same saved game']];
    // A recording that is not there: the page says it could not load, and starts no game
    // in its place.
    const missing = await browser.newPage();
    await missing.goto(`http://127.0.0.1:${server.address().port}/?replay=no-such-${NAME}&clock=virtual`);
    await new Promise((r) => setTimeout(r, 5000));
    const shown = await missing.evaluate(() => ({
      failed: document.getElementById('status').className === 'failed',
      playing: !!(window.fieldcall && window.fieldcall.awaitingKey()),
    }));
    checks.push([shown.failed && !shown.playing, 'a missing recording is said on the page and starts no game']);
    for (const [ok, what] of checks) {
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
      if (!ok) failures++;
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log('FAIL ' + e);
  process.exit(1);
});
