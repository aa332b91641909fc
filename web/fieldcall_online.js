// Play a friend from the page: ?online=wss://HOST/PATH makes a room on that relay (&side=home
// to play the home club), &room=CODE joins one; both run `fieldcall --online`. The room's code
// comes back from the program (fieldcall_room), and the page shows the link to send. The "Play
// a friend" button asks for the relay and the club and opens the page so.
(function () {
  var query = new URLSearchParams(window.location.search);
  var relay = query.get('online');

  // The relay asked for last, else the one beside the page (see README: a TLS proxy's path).
  var RELAY_KEY = 'FIELDCALL relay';
  function defaultRelay() {
    var kept = null;
    try {
      kept = localStorage.getItem(RELAY_KEY);
    } catch (e) {}
    if (kept) return kept;
    var button = document.getElementById('friend');
    if (button && button.dataset.relay) return button.dataset.relay;
    return (window.location.protocol === 'https:' ? 'wss://' : 'ws://') + window.location.host + '/fieldcall-relay';
  }

  // The page's own address with only the online settings: what a friend opens.
  function pageWith(settings) {
    var url = new URL(window.location.href);
    url.search = '';
    url.hash = '';
    for (var name in settings) url.searchParams.set(name, settings[name]);
    return url.toString();
  }

  if (relay) {
    Module['arguments'] = Module['arguments'] || [];
    Module['arguments'].push('--online', relay);
    if (query.has('room')) Module['arguments'].push('--room', query.get('room'));
    else if (query.has('side')) Module['arguments'].push('--side', query.get('side'));
  }

  // The room made: the link for the friend, shown for as long as the match lasts.
  FieldcallPage.showRoom = function (code, line) {
    var box = document.getElementById('room');
    if (!box) return;
    box.hidden = !code;
    if (!code) return;
    var link = pageWith({online: relay || '', room: code});
    var a = document.getElementById('room-link');
    a.href = link;
    a.textContent = link;
    document.getElementById('room-code').textContent = code;
    box.title = line;
    FieldcallPage.room = {code: code, link: link};
  };

  // The match over (or ended early): its recording, ONLINE.REC of the play folder, offered to
  // keep, to watch again with Replay or `fieldcall --replay`.
  FieldcallPage.onEnd = function () {
    var box = document.getElementById('room');
    if (!relay || !box) return;
    var bytes;
    try {
      bytes = FS.readFile('/play/ONLINE.REC');
    } catch (e) {
      return;
    }
    var a = document.createElement('a');
    a.className = 'kept';
    a.id = 'room-recording';
    a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    a.download = 'fieldcall-' + (FieldcallPage.room ? FieldcallPage.room.code : query.get('room') || 'online') + '.rec';
    a.textContent = 'Keep the recording of the match';
    document.getElementById('room-invite').hidden = true;  // the room is gone
    box.hidden = false;
    box.appendChild(a);
  };

  function copy(text, button) {
    function said(words) {
      button.textContent = words;
      setTimeout(function () { button.textContent = 'Copy'; }, 2000);
    }
    // A phone sends it as it sends any link; elsewhere it goes to the clipboard.
    if (navigator.share && FieldcallPage.touch()) {
      navigator.share({title: 'FIELDCALL', text: 'Play FIELDCALL with me', url: text}).catch(function () {});
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { said('Copied'); }, function () { said('Select it'); });
    } else {
      said('Select it');
    }
  }

  function setUp() {
    var copyButton = document.getElementById('room-copy');
    if (copyButton) {
      copyButton.addEventListener('click', function (e) {
        copy(document.getElementById('room-link').href, copyButton);
        if (e.detail > 0) copyButton.blur();
      });
    }
    var friend = document.getElementById('friend'), dialog = document.getElementById('friend-dialog');
    if (!friend || !dialog) return;
    var form = dialog.querySelector('form'), address = document.getElementById('friend-relay');
    friend.addEventListener('click', function (e) {
      address.value = relay || defaultRelay();
      dialog.hidden = false;
      address.focus();
      if (e.detail > 0) friend.blur();
    });
    // Closed from the keyboard, the focus goes back to the button that opened it.
    function close(byKey) {
      dialog.hidden = true;
      if (byKey) friend.focus();
    }
    document.getElementById('friend-cancel').addEventListener('click', function (e) { close(e.detail === 0); });
    // While the dialog is open it has every key, wherever the focus stands (a click on the
    // shade behind it leaves none in it): the game reads none, Escape closes it, and Tab goes
    // round the dialog's own fields, never to the page behind.
    var submit = form.querySelector('button[type=submit]');
    window.addEventListener('keydown', function (e) {
      if (dialog.hidden) return;
      e.stopPropagation();
      if (e.key === 'Escape') return close(true);
      var at = document.activeElement, inside = dialog.contains(at);
      if (e.key === 'Tab' && (!inside || at === (e.shiftKey ? address : submit))) {
        e.preventDefault();
        (e.shiftKey && inside ? submit : address).focus();
      } else if (!inside) {
        address.focus();
      }
    }, true);
    form.addEventListener('submit', function (e) {
      e.preventDefault();
      var url = address.value.trim();
      if (!/^wss?:\/\/[^\s\/]+/.test(url)) {
        document.getElementById('friend-error').textContent = 'A relay\'s address begins wss:// (or ws://).';
        return;
      }
      try {
        localStorage.setItem(RELAY_KEY, url);
      } catch (err) {}
      // This page again, making the room: its other settings stay.
      var side = form.querySelector('input[name=side]:checked');
      var again = new URL(window.location.href);
      ['online', 'room', 'side', 'replay', 'replayfile'].forEach(function (name) { again.searchParams.delete(name); });
      again.searchParams.set('online', url);
      again.searchParams.set('side', side ? side.value : 'visitor');
      window.location.assign(again.toString());
    });
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(setUp);
})();
