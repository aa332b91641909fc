// The browser's side of the link to fieldcall-relay (net/ws_link_web.cpp): one WebSocket of the
// page. Its messages wait here until the program takes them; the program's waits for them
// return to the browser's event loop (Asyncify), woken by a message or a closed connection.
mergeInto(LibraryManager.library, {
  $FieldcallLink: {socket: null, inbox: [], state: 0, gone: '', waker: null,
                   wake: function () { var f = FieldcallLink.waker; FieldcallLink.waker = null; if (f) f(); }},

  // 0: the socket is being opened; -1: the address is not one the browser can open; -2 the
  // browser does not let this page open it (ws:// from a page served over https).
  fieldcall_link_open__deps: ['$FieldcallLink'],
  fieldcall_link_open: function (url) {
    var L = FieldcallLink, socket;
    try {
      socket = new WebSocket(UTF8ToString(url));
    } catch (e) {
      return e && e.name === 'SecurityError' ? -2 : -1;
    }
    L.socket = socket;
    L.inbox = [];
    L.state = 0;
    L.gone = '';
    socket.onopen = function () { L.state = 1; L.wake(); };
    socket.onmessage = function (e) {
      // The relay and the other machine speak text; anything else ends the link.
      if (typeof e.data !== 'string') {
        L.gone = 'the relay sent what is not text';
        socket.close();
        return;
      }
      L.inbox.push(e.data);
      L.wake();
    };
    socket.onclose = function (e) {
      if (!L.gone) {
        if (e.reason === 'peer left') L.gone = 'the other player left';
        else if (L.state === 0) L.gone = 'cannot reach the relay';
        else if (e.code === 1006) L.gone = 'the connection to the relay was lost';  // no closing word
        else L.gone = 'the relay closed the connection (' + (e.reason || 'code ' + e.code) + ')';
      }
      L.state = 2;
      L.wake();
    };
    socket.onerror = function () {};  // onclose follows and says it
    return 0;
  },

  // 0 opening, 1 open, 2 closed.
  fieldcall_link_state__deps: ['$FieldcallLink'],
  fieldcall_link_state: function () { return FieldcallLink.state; },

  fieldcall_link_send__deps: ['$FieldcallLink'],
  fieldcall_link_send: function (text) {
    var L = FieldcallLink;
    if (L.socket && L.state === 1) L.socket.send(UTF8ToString(text));
  },

  // The next message into buffer (of size bytes), as UTF-8: its length; -1 none waiting;
  // -2 longer than the buffer (the link is then closed).
  fieldcall_link_take__deps: ['$FieldcallLink'],
  fieldcall_link_take: function (buffer, size) {
    var L = FieldcallLink;
    if (!L.inbox.length) return -1;
    var m = L.inbox.shift();
    if (lengthBytesUTF8(m) + 1 > size) {
      L.gone = 'the relay sent a message too long';
      L.socket.close();
      return -2;
    }
    return stringToUTF8(m, buffer, size);
  },

  fieldcall_link_waiting__deps: ['$FieldcallLink'],
  fieldcall_link_waiting: function () { return FieldcallLink.inbox.length; },

  // Why the link is gone ('' while it is not), into buffer.
  fieldcall_link_gone__deps: ['$FieldcallLink'],
  fieldcall_link_gone: function (buffer, size) { stringToUTF8(FieldcallLink.gone, buffer, size); },

  // Waits up to ms for a message or a change of the link.
  fieldcall_link_wait__deps: ['$FieldcallLink', '$Asyncify'],
  fieldcall_link_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      var L = FieldcallLink, timer = 0;
      function done() {
        clearTimeout(timer);
        if (L.waker === done) L.waker = null;
        wakeUp();
        FieldcallPage.woke();
      }
      L.waker = done;
      timer = setTimeout(done, Math.max(0, ms));
    });
  },

  fieldcall_link_close__deps: ['$FieldcallLink'],
  fieldcall_link_close: function () {
    var L = FieldcallLink;
    if (L.socket && L.state !== 2) L.socket.close(1000);
  },
});
