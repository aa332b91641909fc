// The page side of the web host (screen/host/web_host.cpp): the downloads and what the page
// says while they run, canvas, keyboard and touch keys, the coach, Web Audio, the files kept in
// the browser's storage, and the settings a test may give in the page's address. The host's
// imports (fieldcall_web.js) call into FieldcallPage; the layout and the list of files to load
// are the page's own (index.html).

var FieldcallPage = (function () {
  var W = 640, H = 350;
  // The blink's half period, the window's (set from the program once it is loaded).
  var BLINK_HALF_MS = 0;
  var MAX_KEYS = 64;
  var ENTER = 13;
  var DIR = '/play';
  // The saved games belong to this copy of the site: two copies on one host keep two. The
  // browser's storage is per host, so the store, and the lock of the tab that owns it, are
  // named by the page's path.
  var STORE = 'FIELDCALL ' + window.location.pathname.replace(/index\.html$/, '');

  var page = {
    canvas: null, context: null,
    pictures: [null, null],  // ImageData: blinking text shown, hidden (null: nothing blinks)
    haveHidden: false,
    blinkTimer: 0,
    card: null, cardShown: false,
    keys: [], lockKeys: false, lastPressMs: -1,
    waker: null,
    audio: null, audioEndFrame: 0, audioFrames: 0,
    shots: 0,
    syncing: false, syncAgain: false, synced: 0,
    hint: null, defaultHint: '',
    status: document.getElementById('status'),
    firstPictureMs: -1,
    ended: false, lastWords: '', onEnd: null,
    holding: false, coach: {asked: '', keys: '', anyKey: false, said: '', account: []}, padShows: null,
  };

  // ---------------------------------------------------------------- loading

  // The page has started the downloads (index.html); a failed one says so there.
  var downloads = Module['downloads'];
  var LEAGUE = ['TMDO.DAT', 'TMDD.DAT'];
  var league = Promise.all(LEAGUE.map(function (name) { return downloads[name]; }));
  league.catch(function () {});  // said by the page
  Module['instantiateWasm'] = function (imports, receive) {
    downloads['fieldcall.wasm']
      .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function (result) { receive(result['instance'], result['module']); }, Module['failed']);
    return {};
  };
  Module['onAbort'] = function () {
    if (page.firstPictureMs < 0) Module['failed']('the program stopped before its first picture');
    else page.setHint('FIELDCALL stopped on an error: reload the page to play again.');
  };

  // The line over the canvas is the program's from here: another tab (told to a screen
  // reader), or nothing.
  function say(text) {
    Module['statusTaken'] = true;
    if (Module['hasFailed']) return;
    page.status.setAttribute('role', 'status');
    page.status.textContent = text;
  }

  var channel = new MessageChannel();
  var onMessage = null;
  channel.port1.onmessage = function () { var f = onMessage; onMessage = null; if (f) f(); };

  function blinkHidden(now) {
    return page.haveHidden && BLINK_HALF_MS > 0 && Math.floor(now / BLINK_HALF_MS) % 2 === 1;
  }

  function draw() {
    var picture = page.pictures[blinkHidden(performance.now()) ? 1 : 0];
    if (!picture || !page.context) return;
    page.context.putImageData(picture, 0, 0);
  }

  function scheduleBlink() {
    clearTimeout(page.blinkTimer);
    page.blinkTimer = 0;
    if (!page.haveHidden || !BLINK_HALF_MS) return;
    var now = performance.now();
    var next = (Math.floor(now / BLINK_HALF_MS) + 1) * BLINK_HALF_MS;
    page.blinkTimer = setTimeout(function () { draw(); scheduleBlink(); }, Math.max(1, next - now));
  }

  function imageFrom(heap, ptr, into) {
    var picture = into || new ImageData(W, H);
    picture.data.set(heap.subarray(ptr, ptr + W * H * 4));
    return picture;
  }

  // The play card over the picture, placed as the window places it (in CSS pixels, so that
  // it stays readable on a small screen of many device pixels).
  function placeCard() {
    if (!page.card || !page.cardShown || !page.placeCard) return;
    var r = page.canvas.getBoundingClientRect();
    var box = page.placeCard(Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height),
                             page.card.width, page.card.height);
    var style = page.card.style;
    style.left = box[0] + 'px';
    style.top = box[1] + 'px';
    style.width = box[2] + 'px';
    style.height = box[3] + 'px';
  }

  function toggleCard() {
    if (!page.card) return;
    page.cardShown = !page.cardShown;
    if (page.cardShown) {
      document.body.appendChild(page.card);
      placeCard();
    } else {
      page.card.remove();
    }
  }

  function startAudio() {
    if (page.audio) {
      if (page.audio.state === 'suspended') page.audio.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      page.audio = new Context();
    } catch (e) {
      page.audio = null;
    }
  }

  function wake() {
    var f = page.waker;
    page.waker = null;
    if (f) f();
  }

  function push(code) {
    if (page.keys.length < MAX_KEYS) page.keys.push(code);
    wake();
  }

  // A key pressed on the page (a touch key, or a tap on a picture that waits for any key).
  function press(code) {
    startAudio();
    page.lastPressMs = performance.now();
    push(code);
  }

  function waitsForAnyKey() { return page.holding || page.coach.anyKey; }

  // ---------------------------------------------------------------- the coach and the keys

  var FUNCTION_KEYS = ['Visitor', 'Home', 'Time-out', 'Onside', 'Kick', 'Speed', 'Sound', 'Penalty', 'Save', 'Clock'];
  var DIGIT_ORDER = '123456789\b0\r';

  function keyButton(ch, wide) {
    var b = document.createElement('button');
    b.type = 'button';
    b.dataset.key = String(ch.charCodeAt(0));
    if (ch === '\r') b.textContent = 'Enter';
    else if (ch === '\b') {
      b.textContent = '⌫';
      b.setAttribute('aria-label', 'Backspace');
    } else if (ch === ' ') b.textContent = 'Space';
    else b.textContent = ch;
    if (wide) b.className = 'wide';
    return b;
  }

  // The touch keys show exactly the keys the question takes, as the coach gives them: digits
  // in a telephone's order, letters as given; "Go on" while a picture waits for any key.
  function showKeys() {
    var pad = document.getElementById('keypad');
    if (!pad) return;
    var keys = page.holding ? '' : page.coach.keys, any = waitsForAnyKey();
    var shows = keys + (any ? '\u0000' : '');
    if (shows === page.padShows) return;
    page.padShows = shows;
    pad.textContent = '';
    var digits = /[0-9]/.test(keys) && /^[0-9\r\b]*$/.test(keys);
    pad.className = digits ? 'digits' : '';
    if (digits) {
      for (var i = 0; i < DIGIT_ORDER.length; i++) {
        var ch = DIGIT_ORDER[i];
        pad.appendChild(keys.indexOf(ch) >= 0 ? keyButton(ch) : document.createElement('span'));
      }
    } else {
      for (var j = 0; j < keys.length; j++) pad.appendChild(keyButton(keys[j]));
    }
    if (any) {
      var go = keyButton('\r', true);
      go.textContent = 'Go on';
      pad.appendChild(go);
    }
  }

  function setUpKeys() {
    var drawer = document.getElementById('drawer'), fkeys = document.getElementById('fkeys');
    if (!drawer || !fkeys) return;
    FUNCTION_KEYS.forEach(function (name, i) {
      var b = document.createElement('button');
      b.type = 'button';
      b.dataset.key = String(256 + i + 1);
      b.textContent = 'F' + (i + 1) + ' ' + name;
      drawer.appendChild(b);
    });
    function openDrawer(open) {
      drawer.hidden = !open;
      fkeys.setAttribute('aria-expanded', open ? 'true' : 'false');
    }
    document.getElementById('keys').addEventListener('click', function (e) {
      var b = e.target.closest('button');
      if (!b) return;
      startAudio();
      if (b.id === 'fkeys') openDrawer(drawer.hidden);
      else if (b.id === 'card-button') toggleCard();
      else if (b.dataset.key) {
        press(+b.dataset.key);
        if (drawer.contains(b)) openDrawer(false);
      }
      // A tapped key keeps no focus, so a keyboard's Enter goes to the game, not to it.
      if (e.detail > 0) b.blur();
    });
    page.canvas.addEventListener('click', function () {
      if (waitsForAnyKey()) press(ENTER);
      else startAudio();
    });
  }

  function screenshot() {
    var picture = page.pictures[0];
    if (!picture) return;
    var c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    c.getContext('2d').putImageData(picture, 0, 0);
    var name = 'fieldcall-' + String(++page.shots).padStart(3, '0') + '.png';
    c.toBlob(function (blob) {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
    }, 'image/png');
  }

  var KEYPAD = {Numpad0: 48, Numpad1: 49, Numpad2: 50, Numpad3: 51, Numpad4: 52, Numpad5: 53,
                Numpad6: 54, Numpad7: 55, Numpad8: 56, Numpad9: 57, NumpadDecimal: 46};

  function onKeyDown(e) {
    if (e.isComposing) return;
    startAudio();
    // Tab moves between the page's links and buttons; Enter and Space act on the one that has
    // the focus. The game takes neither.
    if (e.key === 'Tab') return;
    if ((e.key === 'Enter' || e.key === ' ') && e.target.closest && e.target.closest('a, button')) return;
    var key = e.key;
    var f = /^F([0-9]{1,2})$/.exec(key);
    if (f) {
      var n = +f[1];
      if (n < 1 || n > 12) return;
      // Every function key belongs to the game, not to the browser: F5 does not reload.
      e.preventDefault();
      if (e.repeat) return;  // a held function key toggles its mode once
      if (n === 11) return toggleCard();
      if (n === 12) return screenshot();
      page.lastPressMs = performance.now();
      return push(256 + n);
    }
    if (e.ctrlKey || e.metaKey) return;  // the browser's own shortcuts stay
    if (e.altKey) {
      if (key === 'Enter') {
        e.preventDefault();
        if (document.fullscreenElement) document.exitFullscreen();
        else document.documentElement.requestFullscreen().catch(function () {});
      }
      return;
    }
    var code = -1;
    if (key === 'Enter') code = 13;
    else if (key === 'Backspace') code = 8;
    else if (key === 'Escape') code = 27;
    else if (page.lockKeys && KEYPAD[e.code] !== undefined) code = KEYPAD[e.code];
    else if (key.length === 1) {
      code = key.charCodeAt(0);
      if (code < 32 || code > 126) return;  // the programs read plain ASCII only
      if (page.lockKeys && /[a-zA-Z]/.test(key)) {
        // Caps Lock: capitals, and Shift gives the small letter.
        code = (e.shiftKey ? key.toLowerCase() : key.toUpperCase()).charCodeAt(0);
      }
    } else {
      return;
    }
    e.preventDefault();
    if (!e.repeat) page.lastPressMs = performance.now();
    push(code);
  }

  // The files of the play folder that changed are written to the browser's store soon after
  // they are closed, renamed or removed, each alone: put there as it is now, or deleted when it
  // is gone. Nothing else of the store is touched, so a tab never removes or rolls back a file
  // another tab wrote.
  var changed = {};

  function fileChanged(path) {
    if (path.charAt(0) !== '/') path = FS.cwd() + '/' + path;
    if (path.indexOf(DIR + '/') !== 0) return;
    changed[path] = true;
    scheduleSync();
  }

  function writeChanged(done) {
    var paths = Object.keys(changed);
    changed = {};
    if (!paths.length) return done(null);
    IDBFS.getDB(DIR, function (err, db) {
      if (err) return done(err);
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite'), store = tx.objectStore(IDBFS.DB_STORE_NAME);
      tx.oncomplete = function () { done(null); };
      tx.onerror = function (e) {
        e.preventDefault();
        done(tx.error);
      };
      paths.forEach(function (path) {
        var entry = null;
        IDBFS.loadLocalEntry(path, function (e, found) { entry = e ? null : found; });
        if (entry) store.put(entry, path);
        else store.delete(path);
      });
    });
  }

  function scheduleSync() {
    if (page.syncing) {
      page.syncAgain = true;
      return;
    }
    page.syncing = true;
    setTimeout(function () {
      writeChanged(function (err) {
        if (err) console.warn('FIELDCALL: the files could not be kept in the browser: ' + err);
        page.syncing = false;
        page.synced++;
        if (page.syncAgain) {
          page.syncAgain = false;
          scheduleSync();
        }
      });
    }, 0);
  }

  function watchFiles() {
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      var written = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      var path = stream.path;
      var result = close.apply(FS, arguments);
      if (written) fileChanged(path);
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(FS, arguments);
      fileChanged(from);
      fileChanged(to);
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(FS, arguments);
      fileChanged(path);
      return result;
    };
  }

  // Settings a test may give in the address: ?seed=7&clock=virtual&trace=trace.tsv. The trace
  // and the play log are plain names of files in a folder of their own, in memory only.
  var SETTINGS = {seed: 'FIELDCALL_SEED', clock: 'FIELDCALL_CLOCK', trace: 'FIELDCALL_TRACE',
                  playlog: 'FIELDCALL_PLAYLOG'};
  var OUTPUTS = {trace: true, playlog: true};
  var OUT = '/out';

  // A name from the address is never a path: a link could otherwise have the page write its
  // trace over the saved game or the league in the player's folder.
  function setting(name, value) {
    if (!OUTPUTS[name]) return value;
    if (/^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/.test(value)) return OUT + '/' + value;
    console.warn('FIELDCALL: ?' + name + '= takes a plain file name (letters, digits, . _ -), not "' + value + '": left out');
    return null;
  }

  // One tab at a time owns the play folder: two tabs playing at once would overwrite each
  // other's GAME.DAT and saved game. A second tab says so and starts when the first is closed. (A reload also waits a moment here, for
  // the page it replaces to let go.)
  function ownFolder(start) {
    if (!navigator.locks) return start();
    var forever = new Promise(function () {});
    navigator.locks.request(STORE, {ifAvailable: true}, function (lock) {
      if (lock) {
        start();
        return forever;
      }
      var notice = setTimeout(function () {
        say('FIELDCALL is open in another tab of this browser. Close that tab, and the game starts here.');
      }, 1000);
      navigator.locks.request(STORE, function () {
        clearTimeout(notice);
        say('Loading FIELDCALL…');
        start();
        return forever;
      });
      return null;
    });
  }

  // Saved games from before the store was named by the page's path, when every copy of the
  // site on a host shared one store, named as the folder: taken over once, by a copy whose own
  // store is still empty, and left where they were.
  function takeOverSharedStore(done) {
    if (FS.readdir(DIR).length > 2 || !window.indexedDB) return done();
    var open;
    try {
      open = indexedDB.open(DIR);
    } catch (e) {
      return done();
    }
    open.onupgradeneeded = function (e) { e.target.transaction.abort(); };  // there is none: make none
    open.onerror = function (e) {
      e.preventDefault();
      done();
    };
    open.onsuccess = function () {
      var db = open.result, taken = 0;
      function finish() {
        db.close();
        if (taken) scheduleSync();
        done();
      }
      if (!db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) return finish();
      var cursor = db.transaction(IDBFS.DB_STORE_NAME).objectStore(IDBFS.DB_STORE_NAME).openCursor();
      cursor.onerror = finish;
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return finish();
        var path = String(c.key), entry = c.value;
        if (path.indexOf(DIR + '/') === 0 && path.indexOf('/', DIR.length + 1) < 0 && entry && entry.contents) {
          FS.writeFile(path, entry.contents);
          var when = new Date(entry.timestamp).getTime();
          if (when > 0) FS.utime(path, when, when);
          changed[path] = true;
          taken++;
        }
        c.continue();
      };
    };
  }

  function setUp() {
    page.canvas = document.getElementById('screen');
    page.context = page.canvas.getContext('2d', {alpha: false});
    page.hint = document.getElementById('hint-text');
    page.defaultHint = page.hint ? page.hint.textContent : '';  // as the page set it: for keys or touch
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('resize', placeCard);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', placeCard);
    setUpKeys();
    var query = new URLSearchParams(window.location.search);
    FS.mkdir(OUT);
    for (var name in SETTINGS) {
      var value = query.has(name) ? setting(name, query.get(name)) : null;
      if (value !== null) ENV[SETTINGS[name]] = value;
    }
    var getDB = IDBFS.getDB, syncfs = IDBFS.syncfs;
    IDBFS.getDB = function (db, callback) { return getDB(db === DIR ? STORE : db, callback); };
    // The store's own sync makes it a copy of this tab's folder (the C library's fsync calls
    // it): after the start, the files this tab changed are written instead, each alone.
    IDBFS.syncfs = function (mount, populate, callback) {
      if (populate) return syncfs.apply(IDBFS, arguments);
      writeChanged(callback);
    };
    FS.mkdir(DIR);
    FS.mount(IDBFS, {}, DIR);
    addRunDependency('fieldcall-files');
    ownFolder(function () {
      FS.syncfs(true, function (err) {
        if (err) console.warn('FIELDCALL: the files kept in the browser could not be read: ' + err);
        // The league of this version of the site (its files' names change with their
        // contents); the match files stay. Without the league the game does not start.
        takeOverSharedStore(function () {
          league.then(function (data) {
            LEAGUE.forEach(function (file, i) { FS.writeFile(DIR + '/' + file, data[i]); });
            FS.chdir(DIR);
            watchFiles();
            removeRunDependency('fieldcall-files');
          }, function () {});
        });
      });
    });
  }

  page.setUp = setUp;
  page.setBlinkHalfPeriod = function (ms) { BLINK_HALF_MS = ms; };
  page.store = STORE;
  page.placeCard = null;  // set once the program is loaded (the window host's rules)
  page.touch = function () { return document.documentElement.classList.contains('touch'); };

  page.wait = function (ms, wakeOnKey, done) {
    var finished = false;
    var timer = 0;
    function finish() {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (page.waker === finish) page.waker = null;
      done();
      page.woke();
    }
    if (wakeOnKey) {
      if (page.keys.length > 0) return finish();
      page.waker = finish;
    }
    if (ms <= 0) {
      onMessage = finish;
      channel.port2.postMessage(0);
    } else {
      timer = setTimeout(finish, ms);
    }
  };

  // The program runs on after a wait until its next one; none means it has ended: with the
  // line it ended on, if it ended on one, else as a match ends.
  page.woke = function () {
    if (Asyncify.currData || page.ended) return;
    page.ended = true;
    if (page.onEnd) page.onEnd();
    var words = page.lastWords;
    if (!words) return page.setHint('The match is over: reload the page to play again.');
    // A sentence of the program's line, without the program's name before it.
    words = words.replace(/^(fieldcall|title|teamsetup|game): /, '');
    var line = words.charAt(0).toUpperCase() + words.slice(1) + (/[.!?]$/.test(words) ? '' : '.');
    if (page.firstPictureMs < 0) {
      say(line);
      page.status.className = 'failed';
      page.status.setAttribute('role', 'alert');
    }
    page.setHint(line + ' Reload the page to play again.');
  };

  // What the program writes to its error stream: the line a program ends on ("room CODE" is
  // online play's news, not an end). A usage text follows the line that says what was
  // wrong; that line stays the last words, not the usage's last.
  Module['printErr'] = function (text) {
    console.warn(text);
    if (/^Usage: /.test(text)) page.inUsage = true;
    if (!/^room /.test(text) && !page.inUsage) page.lastWords = text;
  };

  page.present = function (heap, shown, hidden) {
    if (page.firstPictureMs < 0) {
      page.firstPictureMs = performance.now();
      say('');
    }
    page.pictures[0] = imageFrom(heap, shown, page.pictures[0]);
    page.haveHidden = hidden !== 0;
    if (page.haveHidden) page.pictures[1] = imageFrom(heap, hidden, page.pictures[1]);
    draw();
    scheduleBlink();
  };

  // The play card: a canvas over the page while F11 shows it, placed as the window places it.
  page.setCard = function (heap, ptr, w, h) {
    var shown = page.cardShown;
    if (page.card) page.card.remove();
    page.card = null;
    page.cardShown = false;
    var button = document.getElementById('card-button');
    if (button) button.hidden = true;
    if (!ptr || w <= 0 || h <= 0) return;
    var c = document.createElement('canvas');
    c.id = 'card';
    c.width = w;
    c.height = h;
    var picture = new ImageData(w, h);
    picture.data.set(heap.subarray(ptr, ptr + w * h * 4));
    c.getContext('2d').putImageData(picture, 0, 0);
    c.addEventListener('click', toggleCard);  // a tap puts it away
    page.card = c;
    if (shown) toggleCard();
    var button = document.getElementById('card-button');
    if (button) button.hidden = false;
  };

  page.setCoach = function (asked, keys, anyKey, said, account) {
    page.coach = {asked: asked, keys: keys, anyKey: anyKey, said: said, account: account};
    var a = document.getElementById('asked'), s = document.getElementById('said'), list = document.getElementById('account');
    if (a && a.textContent !== asked) a.textContent = asked;
    if (s && said && s.textContent !== said) s.textContent = said;  // nothing new: the last thing said stays
    var shows = account.join('\n');
    if (list && list.dataset.shows !== shows) {
      list.dataset.shows = shows;
      list.textContent = '';
      // The plays before the latest (which is said above), newest first, where the panel has
      // room for them.
      var latest = s ? s.textContent : said;
      var before = account.length && account[account.length - 1] === latest ? account.slice(0, -1) : account.slice();
      before.reverse().forEach(function (play) {
        var item = document.createElement('li');
        item.textContent = play;
        list.appendChild(item);
      });
    }
    showKeys();
  };

  // The program holds its last picture until a key comes.
  page.setHolding = function (on) {
    page.holding = on;
    page.setHint(null);
    showKeys();
  };

  var hintTimer = 0;
  // Shows a text in the hint line (null: the page's own, or what a held picture waits for),
  // for ms milliseconds when given.
  page.setHint = function (text, ms) {
    clearTimeout(hintTimer);
    if (text === null) {
      if (page.holding) text = page.touch() ? 'Tap the picture to go on.' : 'Press a key to go on.';
      else text = page.touch() && page.hint ? page.hint.dataset.touch : page.defaultHint;
    }
    if (page.hint) page.hint.textContent = text;
    if (ms) hintTimer = setTimeout(function () { page.setHint(null); }, ms);
  };

  page.play = function (heap32f, ptr, count) {
    var audio = page.audio;
    if (!audio) return;
    var rate = audio.sampleRate;
    var buffer = audio.createBuffer(1, count, rate);
    buffer.copyToChannel(heap32f.subarray(ptr >> 2, (ptr >> 2) + count), 0);
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    // Back to back in whole samples, so one tone follows the other without a gap or overlap.
    var start = Math.max(Math.ceil((audio.currentTime + 0.03) * rate), page.audioEndFrame);
    source.start(start / rate);
    page.audioEndFrame = start + count;
    page.audioFrames += count;
  };

  page.audioIdle = function () {
    return !page.audio || page.audio.currentTime * page.audio.sampleRate >= page.audioEndFrame;
  };

  return page;
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () { FieldcallPage.setUp(); });
// A program that ends before its first wait ends here.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function () { FieldcallPage.woke(); });
Module['onRuntimeInitialized'] = function () {
  FieldcallPage.setBlinkHalfPeriod(Module['_fieldcall_blink_half_period_ms']());
  FieldcallPage.placeCard = function (x, y, w, h, cw, ch) {
    var p = Module['_fieldcall_place_card'](x, y, w, h, cw, ch) >> 2;
    return [HEAP32[p], HEAP32[p + 1], HEAP32[p + 2], HEAP32[p + 3]];
  };
};
// What tests and the curious can reach from the page.
window['fieldcall'] = {
  'files': function () { return FS; },
  // The name of the browser's store (IndexedDB) that keeps this copy's files, and of the lock
  // of the tab that owns it.
  'store': function () { return FieldcallPage.store; },
  // How many times the files have been written to the browser's storage.
  'synced': function () { return FieldcallPage.synced; },
  // True while the program waits for a key and none is waiting to be read.
  'awaitingKey': function () { return FieldcallPage.waker !== null && FieldcallPage.keys.length === 0; },
  // True while a program holds its last picture until a key comes.
  'holding': function () { return FieldcallPage.holding; },
  // The sound: the rate, and the samples handed to Web Audio so far (null before the first key).
  'audio': function () {
    var a = FieldcallPage.audio;
    return a ? {'rate': a.sampleRate, 'frames': FieldcallPage.audioFrames} : null;
  },
  'hasCard': function () { return FieldcallPage.card !== null; },
  'cardShown': function () { return FieldcallPage.cardShown; },
  // The room of an online match this page made: {code, link} (null: none).
  'room': function () { return FieldcallPage.room || null; },
  // True once the program has ended.
  'ended': function () { return FieldcallPage.ended; },
  'hint': function () { return FieldcallPage.hint ? FieldcallPage.hint.textContent : ''; },
  // The coach's last view: asked, keys, anyKey, said, account.
  'coach': function () { return FieldcallPage.coach; },
  // When the first picture was put on the canvas (ms since the page began to load).
  'firstPictureMs': function () { return FieldcallPage.firstPictureMs; },
};
