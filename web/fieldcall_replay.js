// The page plays a recording (FIELDCALL_RECORD, or an online match's ONLINE.REC) again:
// ?replay=NAME fetches it (a file beside the page or any URL the page may read), and the
// "Replay" button opens one from this computer (kept for this tab, then ?replayfile=NAME).
// Either runs `fieldcall --replay` in a directory of its own, at the recording's own pace
// (space pauses, F6 twice as fast). Kept apart from the page's own script.
(function () {
  var PICKED = 'FIELDCALL replay';  // this tab's sessionStorage: the recording chosen, base64
  var MAX_BYTES = 16 * 1024 * 1024;
  var query = new URLSearchParams(window.location.search);

  function play(bytes) {
    FS.mkdirTree('/replay');
    FS.writeFile('/replay/match.rec', bytes);
    Module['arguments'].push('--replay', '/replay/match.rec', '--data', '/replay');
  }

  function picked() {
    var text = null;
    try {
      text = sessionStorage.getItem(PICKED);
    } catch (e) {}
    if (text === null) return null;
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  Module['arguments'] = Module['arguments'] || [];  // filled below before main runs
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    var wanted = query.get('replay');
    if (query.has('replayfile')) {
      var bytes = picked();
      // Said on the page, and the program is not started: a new game in place of the
      // recording asked for would look like the replay.
      if (!bytes) return Module['failed']('the recording ' + query.get('replayfile') + ' is not kept in this tab: open it again with Replay');
      return play(bytes);
    }
    if (!wanted) return;
    addRunDependency('fieldcall-replay');
    fetch(wanted).then(function (answer) {
      if (!answer.ok) throw new Error(answer.status + ' ' + answer.statusText);
      return answer.arrayBuffer();
    }).then(function (bytes) {
      play(new Uint8Array(bytes));
      removeRunDependency('fieldcall-replay');
    }).catch(function (e) {
      Module['failed']('the recording ' + wanted + ' could not be fetched: ' + e);
    });
  });

  // The Replay button: a recording from this computer, kept for this tab, and the page opened
  // again to play it.
  Module['preRun'].push(function () {
    var button = document.getElementById('replay-button'), pick = document.getElementById('replay-pick');
    if (!button || !pick) return;
    button.addEventListener('click', function (e) {
      pick.click();
      if (e.detail > 0) button.blur();
    });
    pick.addEventListener('change', function () {
      var file = pick.files && pick.files[0];
      if (!file) return;
      if (file.size > MAX_BYTES) return FieldcallPage.setHint(file.name + ' is too large to be a recording.', 5000);
      file.arrayBuffer().then(function (buffer) {
        var bytes = new Uint8Array(buffer), raw = '';
        for (var i = 0; i < bytes.length; i += 0x8000) raw += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        try {
          sessionStorage.setItem(PICKED, btoa(raw));
        } catch (e) {
          return FieldcallPage.setHint('The browser keeps no room for ' + file.name + ' in this tab.', 5000);
        }
        var again = new URL(window.location.href);
        // A replay plays the recording's own seed.
        ['online', 'room', 'side', 'replay', 'replayfile', 'seed'].forEach(function (name) { again.searchParams.delete(name); });
        again.searchParams.set('replayfile', file.name);
        window.location.assign(again.toString());
      });
    });
  });
})();
