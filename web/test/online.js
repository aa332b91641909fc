// Play a friend: a page and a native client play one match through fieldcall-relay on
// loopback, the page making the room and the native client joining it by the page's link; both
// end with the same play log and saved game. Then the page joins a room a native client made,
// and a room that is not there is said on the page.
//
// usage: node online.js SITE_DIR NATIVE_BIN_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn} = require('child_process');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve.js');

const SITE = path.resolve(process.argv[2]);
const BIN = path.resolve(process.argv[3]);
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const TEMP = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldcall-online-test-'));
const children = [];
process.on('exit', () => {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  if (!process.env.KEEP) fs.rmSync(TEMP, {recursive: true, force: true});
});

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) {
    failures++;
    if (detail) console.log('     ' + String(detail).split('\n').join('\n     '));
  }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A native program in the background: its exit status and error stream when it ends.
function start(args, env, dir) {
  const child = spawn(path.join(BIN, args[0]), args.slice(1), {
    cwd: dir, env: Object.assign({}, process.env, {FIELDCALL_VIDEO: 'headless'}, env),
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  children.push(child);
  child.err = '';
  child.out = '';
  child.stderr.on('data', (d) => { child.err += d; });
  child.stdout.on('data', (d) => { child.out += d; });
  child.ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return child;
}

async function within(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('timed out: ' + what)), ms); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

function player(name) {
  const dir = path.join(TEMP, name);
  fs.mkdirSync(dir);
  for (const f of ['TMDO.DAT', 'TMDD.DAT']) fs.copyFileSync(path.join(BIN, f), path.join(dir, f));
  return dir;
}

async function readFile(page, name) {
  const text = await page.evaluate((n) => {
    try {
      return Array.from(window.fieldcall.files().readFile(n)).map((b) => String.fromCharCode(b)).join('');
    } catch (e) {
      return null;
    }
  }, name);
  return text === null ? null : Buffer.from(text, 'latin1');
}

// Types the keys, each when the page's program waits for one (and the other machine has not
// the question): Enter as \r, F1 and F2 as \x01 and \x02.
async function type(page, keys, until) {
  for (const k of keys) {
    for (let t = Date.now(); !(await page.evaluate(() => window.fieldcall && window.fieldcall.awaitingKey()));) {
      if (await page.evaluate(() => window.fieldcall && window.fieldcall.ended())) return;
      if (Date.now() - t > 60000) throw new Error('the page waits for no key');
      await sleep(10);
    }
    await page.keyboard.press(k === '\r' ? 'Enter' : k === '\x01' ? 'F1' : k === '\x02' ? 'F2' : k);
  }
  // Then what the match still asks of this player: the statistics between periods.
  while (until && !(await page.evaluate(() => window.fieldcall.ended()))) {
    if (await page.evaluate(() => window.fieldcall.awaitingKey() && window.fieldcall.coach().anyKey)) {
      await page.keyboard.press('x');
    }
    await sleep(20);
  }
}

async function main() {
  const relay = start(['fieldcall-relay', '--listen', '127.0.0.1:0'], {}, TEMP);
  let port = null;
  for (let i = 0; i < 500 && !port; i++) {
    const m = /listening on 127\.0\.0\.1:([0-9]+)/.exec(relay.err);
    if (m) port = m[1];
    else await sleep(10);
  }
  if (!port) throw new Error('the relay does not listen: ' + relay.err);
  const RELAY = `ws://127.0.0.1:${port}`;
  const server = await serve(SITE, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--no-first-run', `--user-data-dir=${path.join(TEMP, 'profile')}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args,
                                          defaultViewport: {width: 1100, height: 700}});
  try {
    // The page makes the room (it plays the visitor) and shows the link for the friend.
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log('  page error: ' + e.message));
    if (process.env.DEBUG) page.on('console', (m) => console.log('  console: ' + m.text()));
    // Play a friend: the relay asked for, and the page opens itself again making the room.
    await page.goto(`${base}?seed=1&clock=virtual&playlog=playlog.jsonl`);
    await page.waitForFunction(() => window.fieldcall && window.fieldcall.awaitingKey(), {timeout: 30000});
    // The dialog from the keyboard alone: Tab goes round its own fields, a key typed after a
    // click on the shade behind it reaches no game, and Escape closes it, back on the button.
    const focused = () => page.evaluate(() => {
      const at = document.activeElement;
      return {inside: document.getElementById('friend-dialog').contains(at), id: at.id,
              open: !document.getElementById('friend-dialog').hidden};
    });
    const asked = await page.evaluate(() => window.fieldcall.coach().asked);
    await page.focus('#friend');
    await page.keyboard.press('Enter');
    const tabbed = [];
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press('Tab');
      tabbed.push(await focused());
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    tabbed.push(await focused());
    check(tabbed.every((f) => f.open && f.inside), 'Tab and Shift+Tab stay in the open dialog', JSON.stringify(tabbed));
    await page.mouse.click(2, 2);
    await page.keyboard.press('x');
    await page.keyboard.press('Escape');
    const closed = await focused();
    await sleep(300);
    check(!closed.open && closed.id === 'friend' && await page.evaluate(() => window.fieldcall.coach().asked) === asked &&
          await page.evaluate(() => window.fieldcall.awaitingKey()),
          'keys after a click beside the dialog are the dialog\'s, and Escape closes it', JSON.stringify(closed));
    await page.click('#friend');
    await page.click('#friend-relay', {clickCount: 3});
    await page.keyboard.type(RELAY);
    await Promise.all([page.waitForNavigation(), page.click('#friend-dialog button[type=submit]')]);
    const opened = new URL(page.url());
    check(opened.searchParams.get('online') === RELAY && opened.searchParams.get('side') === 'visitor' &&
          opened.searchParams.get('seed') === '1', 'Play a friend opens the page making a room on the relay given', page.url());
    let room = null;
    for (let t = Date.now(); !room && Date.now() - t < 30000; await sleep(20)) {
      room = await page.evaluate(() => window.fieldcall && window.fieldcall.room());
    }
    check(room !== null && /^[a-z2-9]{16}$/.test(room.code), 'the page makes a room and shows its code', JSON.stringify(room));
    if (!room) throw new Error('no room');
    const link = new URL(room.link);
    check(link.searchParams.get('online') === RELAY && link.searchParams.get('room') === room.code &&
          link.origin + link.pathname === base && [...link.searchParams.keys()].length === 2,
          'the link to send opens this page on the same relay and room, with no other setting', room.link);
    const shown = await page.evaluate(() => {
      const box = document.getElementById('room'), r = box.getBoundingClientRect();
      return !box.hidden && r.width > 0 && r.bottom <= innerHeight && box.textContent;
    });
    check(shown && shown.includes(room.code), 'the room and its link stand beside the picture', shown);

    // The native friend joins by the link's code; each hands his club to the computer after
    // three calls of his own.
    const native = player('native');
    const friend = start(['fieldcall', '--data', native, '--online', link.searchParams.get('online'), '--room', room.code],
                         {FIELDCALL_KEYS: '202020{F2}', FIELDCALL_PLAYLOG: path.join(TEMP, 'native.log')}, TEMP);
    const started = Date.now();
    try {
      await within(type(page, '\r11\r31\rYN\rPNHV202020\x0120', true), 240000, 'the page\'s match');
    } catch (e) {
      const coach = await page.evaluate(() => JSON.stringify(window.fieldcall.coach()) + ' | ' + window.fieldcall.hint());
      await page.screenshot({path: path.join(os.tmpdir(), 'online-page.png')});
      throw new Error(e.message + '\n' + coach + '\nfriend: ' + friend.err);
    }
    const status = await within(friend.ended, 30000, 'the native friend\'s end');
    console.log(`     the match took ${((Date.now() - started) / 1000).toFixed(1)} s; the friend's ` +
                (friend.out.split('\n').find((l) => l.startsWith('online:')) || 'online: (no counts)'));
    check(status === 0, 'the native friend ends the match normally', friend.err);
    const hint = await page.evaluate(() => window.fieldcall.hint());
    check(hint.startsWith('The match is over'), 'the page ends the match normally', hint);
    const pageLog = await readFile(page, '/out/playlog.jsonl');
    const nativeLog = fs.readFileSync(path.join(TEMP, 'native.log'));
    check(pageLog !== null && nativeLog.length > 0 && pageLog.equals(nativeLog), 'both have the same play log');
    const pageSaved = await readFile(page, 'GAM17.STS');
    check(pageSaved !== null && pageSaved.equals(fs.readFileSync(path.join(native, 'GAM17.STS'))), 'and the same saved game');
    // The page's recording of the match, offered to keep, and played again natively: the
    // same match.
    const recorded = await readFile(page, 'ONLINE.REC');
    const offered = await page.evaluate(async () => {
      const a = document.getElementById('room-recording');
      if (!a || a.closest('[hidden]')) return null;
      return {name: a.download, bytes: Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))};
    });
    check(recorded !== null && offered !== null && /^fieldcall-[a-z2-9]{16}\.rec$/.test(offered.name) &&
          Buffer.from(offered.bytes).equals(recorded), 'the page offers to keep the recording of the match',
          offered && offered.name);
    if (recorded !== null) {
      fs.writeFileSync(path.join(TEMP, 'page.rec'), recorded);
      const again = start(['fieldcall', '--replay', path.join(TEMP, 'page.rec'), '--data', path.join(TEMP, 'again')],
                          {FIELDCALL_PLAYLOG: path.join(TEMP, 'again.log')}, TEMP);
      const replayed = await within(again.ended, 60000, 'the replay');
      check(replayed === 0 && fs.readFileSync(path.join(TEMP, 'again.log')).equals(nativeLog) &&
            fs.readFileSync(path.join(TEMP, 'again', 'GAM17.STS')).equals(pageSaved),
            'which replays natively to the same play log and saved game', again.err);
    }
    // Replay: the recording opened from this computer plays the same match in the page.
    if (recorded !== null) {
      fs.writeFileSync(path.join(TEMP, 'kept.rec'), recorded);
      const chooser = page.waitForFileChooser();
      await page.click('#replay-button');
      await Promise.all([page.waitForNavigation(), (await chooser).accept([path.join(TEMP, 'kept.rec')])]);
      const asked = new URL(page.url());
      let log = null;
      for (let t = Date.now(); Date.now() - t < 60000; await sleep(200)) {
        log = await readFile(page, '/out/playlog.jsonl');
        if (log !== null && log.equals(nativeLog)) break;
        // A picture held until a key (between the programs) is the watcher's to let go.
        if (await page.evaluate(() => window.fieldcall && window.fieldcall.holding())) await page.keyboard.press('Enter');
      }
      if (process.env.KEEP) await page.screenshot({path: path.join(TEMP, 'replayed.png')});
      check(asked.searchParams.get('replayfile') === 'kept.rec' && log !== null && log.equals(nativeLog),
            'Replay opens the kept recording and plays the same match',
            page.url() + ' ' + (log ? log.length : 'no log') + ' of ' + nativeLog.length + ' bytes of the play log; ' +
            await page.evaluate(() => document.getElementById('status').textContent + ' | ' + window.fieldcall.hint()));
    }
    await page.close();

    // The other way round: a native player makes the room, the page joins it by its link
    // and plays the home club.
    const maker = player('maker');
    const made = start(['fieldcall', '--data', maker, '--online', RELAY],
                       {FIELDCALL_KEYS: '11{Enter}31{Enter}YNPNHV202020{F1}xxxxxxxx', FIELDCALL_SEED: '3',
                        FIELDCALL_PLAYLOG: path.join(TEMP, 'maker.log')}, TEMP);
    let made_code = null;
    for (let t = Date.now(); !made_code && Date.now() - t < 30000; await sleep(20)) {
      const m = /^room ([a-z2-9]{16})$/m.exec(made.err);
      if (m) made_code = m[1];
    }
    const joiner = await browser.newPage();
    await joiner.goto(`${base}?online=${encodeURIComponent(RELAY)}&room=${made_code}&clock=virtual&playlog=playlog.jsonl`);
    await within(type(joiner, '202020\x0220', true), 240000, 'the joining page\'s match');
    const madeStatus = await within(made.ended, 30000, 'the native maker\'s end');
    const joinedLog = await readFile(joiner, '/out/playlog.jsonl');
    check(madeStatus === 0 && joinedLog !== null && joinedLog.length > 0 &&
          joinedLog.equals(fs.readFileSync(path.join(TEMP, 'maker.log'))) &&
          (await readFile(joiner, 'GAM17.STS')).equals(fs.readFileSync(path.join(maker, 'GAM17.STS'))),
          'a page that joins a native player\'s room plays the same match to the end', made.err);
    await joiner.close();

    // The friend's machine killed while the page waits for his first call: the page ends
    // within 10 s, saying so, and keeps the new match saved where it stood (a browser of its
    // own, whose store holds no earlier save).
    const fresh = await browser.createBrowserContext();
    const left = await fresh.newPage();
    await left.goto(`${base}?online=${encodeURIComponent(RELAY)}&seed=2&clock=virtual`);
    let code = null;
    for (let t = Date.now(); !code && Date.now() - t < 30000; await sleep(20)) {
      code = await left.evaluate(() => window.fieldcall && window.fieldcall.room() && window.fieldcall.room().code);
    }
    const held = start(['fieldcall', '--data', player('held'), '--online', RELAY, '--room', code],
                       {FIELDCALL_KEYS: '{wait 600}20', FIELDCALL_CLOCK: 'real'}, TEMP);
    await within(type(left, '\r11\r31\rYN\rPNHV20', false), 60000, 'the page\'s first call');
    await sleep(1000);
    const waiting = await left.evaluate(() => !window.fieldcall.ended());
    held.kill('SIGKILL');
    const killed = Date.now();
    // The program shows its last picture with the line, until a key; then the page says it.
    let stopped = false;
    while (!stopped && Date.now() - killed < 10000) {
      await sleep(50);
      stopped = await left.evaluate(() => window.fieldcall.holding() || window.fieldcall.ended());
    }
    const after = (Date.now() - killed) / 1000;
    await left.screenshot({path: path.join(TEMP, 'left.png')});
    if (await left.evaluate(() => window.fieldcall.holding())) await left.keyboard.press('Enter');
    await sleep(300);
    const leftHint = await left.evaluate(() => window.fieldcall.hint());
    check(waiting && stopped && leftHint === 'The other player left. Reload the page to play again.',
          `a friend killed mid-match ends the page in ${after.toFixed(1)} s with one line`, leftHint);
    const kept = await readFile(left, 'GAM17.STS');
    check(kept !== null && kept.toString('latin1').startsWith('2,1,"BUF",1,"ATL",'),
          'and the page keeps the match saved where it stood', kept && kept.toString('latin1').slice(0, 40));
    await fresh.close();

    // The relay itself gone mid-match (its process killed): the page says the connection was
    // lost, in a player's words.
    const relay2 = start(['fieldcall-relay', '--listen', '127.0.0.1:0'], {}, TEMP);
    let port2 = null;
    for (let t = Date.now(); !port2 && Date.now() - t < 5000; await sleep(10)) {
      const m = /listening on 127\.0\.0\.1:([0-9]+)/.exec(relay2.err);
      if (m) port2 = m[1];
    }
    const RELAY2 = `ws://127.0.0.1:${port2}`;
    const cut = await browser.newPage();
    await cut.goto(`${base}?online=${encodeURIComponent(RELAY2)}&seed=2&clock=virtual`);
    let code2 = null;
    for (let t = Date.now(); !code2 && Date.now() - t < 30000; await sleep(20)) {
      code2 = await cut.evaluate(() => window.fieldcall && window.fieldcall.room() && window.fieldcall.room().code);
    }
    start(['fieldcall', '--data', player('cut'), '--online', RELAY2, '--room', code2],
          {FIELDCALL_KEYS: '{wait 600}20', FIELDCALL_CLOCK: 'real'}, TEMP);
    await within(type(cut, '\r11\r31\rYN\rPNHV20', false), 60000, 'the page\'s first call');
    await sleep(1000);
    relay2.kill('SIGKILL');
    for (let t = Date.now(); Date.now() - t < 10000; await sleep(50)) {
      if (await cut.evaluate(() => window.fieldcall.holding() || window.fieldcall.ended())) break;
    }
    if (await cut.evaluate(() => window.fieldcall.holding())) await cut.keyboard.press('Enter');
    await sleep(300);
    const cutHint = await cut.evaluate(() => window.fieldcall.hint());
    check(cutHint === 'The connection to the relay was lost. Reload the page to play again.',
          'a relay gone mid-match is said on the page in one line', cutHint);
    await cut.close();

    // A club that is neither: the page says what is wrong, not the last line of a usage text.
    const wrong = await browser.newPage();
    await wrong.goto(`${base}?online=${encodeURIComponent(RELAY)}&side=left`);
    let told = '';
    for (let t = Date.now(); Date.now() - t < 20000 && !told; await sleep(50)) {
      told = await wrong.evaluate(() => document.getElementById('status').textContent.replace(/^Loading.*/, ''));
    }
    check(told === '--side takes visitor or home.', 'a club that is neither is said on the page in one line', told);
    await wrong.close();

    // A room no one made: said on the page in one line.
    const lost = await browser.newPage();
    await lost.goto(`${base}?online=${encodeURIComponent(RELAY)}&room=abcdefghijkmnpqr`);
    let said = '';
    for (let t = Date.now(); Date.now() - t < 20000 && !said.includes(' no room'); await sleep(50)) {
      said = await lost.evaluate(() => document.getElementById('status').textContent);
    }
    check(said === 'There is no room abcdefghijkmnpqr (or its players are in).', 'a room that is not there is said on the page', said);
    await lost.close();
  } finally {
    await browser.close();
    server.close();
  }
  relay.kill();
  if (failures) console.log('relay: ' + relay.err);
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log('FAIL ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
