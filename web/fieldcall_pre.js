// The page side of the web host (screen/host/web_host.cpp): canvas, keyboard, Web Audio, the
// files kept in the browser's storage, and the settings a test may give in the page's address.
// The host's imports (fieldcall_web.js) call into FieldcallPage.

var FieldcallPage = (function () {
  var W = 640, H = 350;
  // The EGA blink, as in the window: 16 frames shown, 16 hidden at 60 frames a second.
  var BLINK_HALF_MS = 16000 / 60;
  var MAX_KEYS = 64;
  var DIR = '/play';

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
    firstPictureMs: -1,
  };

  // The league files are fetched at once, beside the program's own download.
  var LEAGUE = ['TMDO.DAT', 'TMDD.DAT'];
  var league = LEAGUE.map(function (file) {
    return fetch(file).then(function (response) {
      if (!response.ok) throw new Error(file + ': ' + response.status);
      return response.arrayBuffer();
    });
  });
  league.forEach(function (p) { p.catch(function () {}); });  // reported where they are used

  var channel = new MessageChannel();
  var onMessage = null;
  channel.port1.onmessage = function () { var f = onMessage; onMessage = null; if (f) f(); };

  function blinkHidden(now) {
    return page.haveHidden && Math.floor(now / BLINK_HALF_MS) % 2 === 1;
  }

  function draw() {
    var picture = page.pictures[blinkHidden(performance.now()) ? 1 : 0];
    if (!picture || !page.context) return;
    page.context.putImageData(picture, 0, 0);
  }

  function scheduleBlink() {
    clearTimeout(page.blinkTimer);
    page.blinkTimer = 0;
    if (!page.haveHidden) return;
    var now = performance.now();
    var next = (Math.floor(now / BLINK_HALF_MS) + 1) * BLINK_HALF_MS;
    page.blinkTimer = setTimeout(function () { draw(); scheduleBlink(); }, Math.max(1, next - now));
  }

  function imageFrom(heap, ptr, into) {
    var picture = into || new ImageData(W, H);
    picture.data.set(heap.subarray(ptr, ptr + W * H * 4));
    return picture;
  }

  function place(element, box, ratio) {
    var style = element.style;
    style.left = box[0] / ratio + 'px';
    style.top = box[1] / ratio + 'px';
    style.width = box[2] / ratio + 'px';
    style.height = box[3] / ratio + 'px';
  }

  // The picture as the window places it, in device pixels; the hint line right under it, in
  // the strip the window keeps for its hints (as tall as the page's line at any pixel ratio).
  function layout() {
    if (!page.canvas || !page.layoutPicture) return;
    var ratio = window.devicePixelRatio || 1;
    var line = page.hint ? page.hint.parentNode : null;
    var w = Math.floor(window.innerWidth * ratio), h = Math.floor(window.innerHeight * ratio);
    var strip = page.layoutPicture(w, h)[4];
    var lineHeight = line ? line.offsetHeight * ratio : strip;
    var box = page.layoutPicture(w, Math.max(0, Math.floor(h - lineHeight + strip)));
    place(page.canvas, box, ratio);
    if (line) line.style.top = (box[1] + box[3]) / ratio + 'px';
    if (page.card && page.cardShown) place(page.card, page.placeCard(w, h, page.card.width, page.card.height), ratio);
  }

  function toggleCard() {
    if (!page.card) return;
    page.cardShown = !page.cardShown;
    if (page.cardShown) {
      document.body.appendChild(page.card);
      layout();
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
    else if (key === 'Tab') code = 9;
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

  // Writes the files of the play folder to the browser's storage soon after one changed.
  function scheduleSync() {
    if (page.syncing) {
      page.syncAgain = true;
      return;
    }
    page.syncing = true;
    setTimeout(function () {
      FS.syncfs(false, function (err) {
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
      var result = close.apply(FS, arguments);
      if (written) scheduleSync();
      return result;
    };
    FS.rename = function () {
      var result = rename.apply(FS, arguments);
      scheduleSync();
      return result;
    };
    FS.unlink = function () {
      var result = unlink.apply(FS, arguments);
      scheduleSync();
      return result;
    };
  }

  // Settings a test may give in the address: ?seed=7&clock=virtual&trace=trace.tsv.
  var SETTINGS = {seed: 'FIELDCALL_SEED', clock: 'FIELDCALL_CLOCK', trace: 'FIELDCALL_TRACE',
                  playlog: 'FIELDCALL_PLAYLOG'};

  function setUp() {
    page.canvas = document.getElementById('screen');
    page.context = page.canvas.getContext('2d', {alpha: false});
    page.hint = document.getElementById('hint-text');
    page.defaultHint = page.hint ? page.hint.textContent : '';
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('resize', layout);
    var query = new URLSearchParams(window.location.search);
    for (var name in SETTINGS) {
      if (query.has(name)) ENV[SETTINGS[name]] = query.get(name);
    }
    FS.mkdir(DIR);
    FS.mount(IDBFS, {}, DIR);
    addRunDependency('fieldcall-files');
    FS.syncfs(true, function (err) {
      if (err) console.warn('FIELDCALL: the files kept in the browser could not be read: ' + err);
      // The league comes fresh from the server every time; the match files stay.
      Promise.all(LEAGUE.map(function (file, i) {
        return league[i].then(function (data) {
          FS.writeFile(DIR + '/' + file, new Uint8Array(data));
        });
      })).catch(function (e) {
        console.warn('FIELDCALL: the league files could not be fetched: ' + e);
      }).then(function () {
        FS.chdir(DIR);
        watchFiles();
        removeRunDependency('fieldcall-files');
      });
    });
  }

  page.setUp = setUp;
  page.layout = layout;
  page.layoutPicture = null;  // set once the program is loaded (the window host's rules)

  page.wait = function (ms, wakeOnKey, done) {
    var finished = false;
    var timer = 0;
    function finish() {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (page.waker === finish) page.waker = null;
      done();
      // The program runs on from here until its next wait; none means it has ended.
      if (!Asyncify.currData) page.setHint('The match is over: reload the page to play again.');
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

  page.present = function (heap, shown, hidden) {
    if (page.firstPictureMs < 0) page.firstPictureMs = performance.now();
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
    if (!ptr || w <= 0 || h <= 0) return;
    var c = document.createElement('canvas');
    c.id = 'card';
    c.width = w;
    c.height = h;
    var picture = new ImageData(w, h);
    picture.data.set(heap.subarray(ptr, ptr + w * h * 4));
    c.getContext('2d').putImageData(picture, 0, 0);
    page.card = c;
    if (shown) toggleCard();
  };

  var hintTimer = 0;
  // Shows a text in the hint line (null: the page's own), for ms milliseconds when given.
  page.setHint = function (text, ms) {
    clearTimeout(hintTimer);
    if (page.hint) page.hint.textContent = text === null ? page.defaultHint : text;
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
Module['onRuntimeInitialized'] = function () {
  FieldcallPage.layoutPicture = function (w, h) {
    var p = Module['_fieldcall_layout'](w, h) >> 2;
    return [HEAP32[p], HEAP32[p + 1], HEAP32[p + 2], HEAP32[p + 3], HEAP32[p + 4]];
  };
  FieldcallPage.placeCard = function (w, h, cw, ch) {
    var p = Module['_fieldcall_place_card'](w, h, cw, ch) >> 2;
    return [HEAP32[p], HEAP32[p + 1], HEAP32[p + 2], HEAP32[p + 3]];
  };
  FieldcallPage.layout();
};
// What tests and the curious can reach from the page.
window['fieldcall'] = {
  'files': function () { return FS; },
  // How many times the files have been written to the browser's storage.
  'synced': function () { return FieldcallPage.synced; },
  // True while the program waits for a key and none is waiting to be read.
  'awaitingKey': function () { return FieldcallPage.waker !== null && FieldcallPage.keys.length === 0; },
  // The sound: the rate, and the samples handed to Web Audio so far (null before the first key).
  'audio': function () {
    var a = FieldcallPage.audio;
    return a ? {'rate': a.sampleRate, 'frames': FieldcallPage.audioFrames} : null;
  },
  'hasCard': function () { return FieldcallPage.card !== null; },
  'cardShown': function () { return FieldcallPage.cardShown; },
  'hint': function () { return FieldcallPage.hint ? FieldcallPage.hint.textContent : ''; },
  // When the first picture was put on the canvas (ms since the page began to load).
  'firstPictureMs': function () { return FieldcallPage.firstPictureMs; },
  'layout': function (w, h) { return FieldcallPage.layoutPicture(w, h); },
};
