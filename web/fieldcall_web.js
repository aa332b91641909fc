// The imports of the web host (screen/host/web_host.cpp); the page side is FieldcallPage in
// fieldcall_pre.js.
mergeInto(LibraryManager.library, {
  fieldcall_now_ms: function () { return performance.now(); },

  // Asynchronous: the program's stack is unwound while the browser runs (Asyncify).
  // The page side uses the environment (settings) and the browser's storage.
  fieldcall_wait__deps: ['$Asyncify', '$ENV', '$IDBFS', '$FS'],
  fieldcall_wait: function (ms, wakeOnKey) {
    return Asyncify.handleSleep(function (wakeUp) { FieldcallPage.wait(ms, wakeOnKey, wakeUp); });
  },

  fieldcall_poll_key: function () {
    return FieldcallPage.keys.length > 0 ? FieldcallPage.keys.shift() : -1;
  },
  fieldcall_keys_waiting: function () { return FieldcallPage.keys.length > 0 ? 1 : 0; },
  fieldcall_last_press_ms: function () { return FieldcallPage.lastPressMs; },
  fieldcall_clear_keys: function () { FieldcallPage.keys.length = 0; },

  fieldcall_present: function (shown, hidden) { FieldcallPage.present(HEAPU8, shown, hidden); },

  fieldcall_audio_rate: function () { return FieldcallPage.audio ? FieldcallPage.audio.sampleRate : 0; },
  fieldcall_audio_idle: function () { return FieldcallPage.audioIdle() ? 1 : 0; },
  fieldcall_play: function (samples, count) { FieldcallPage.play(HEAPF32, samples, count); },

  fieldcall_set_lock_keys: function (on) { FieldcallPage.lockKeys = on !== 0; },
  fieldcall_set_card: function (rgba, w, h) { FieldcallPage.setCard(HEAPU8, rgba, w, h); },
  fieldcall_hint: function (text) { FieldcallPage.setHint(text ? UTF8ToString(text) : null); },
  fieldcall_hint_brief: function (text) { FieldcallPage.setHint(UTF8ToString(text), 5000); },
  fieldcall_room: function (code, line) { FieldcallPage.showRoom(UTF8ToString(code), UTF8ToString(line)); },
  fieldcall_holding: function (on) { FieldcallPage.setHolding(on !== 0); },
  fieldcall_coach: function (asked, keys, anyKey, said, account) {
    FieldcallPage.setCoach(UTF8ToString(asked), UTF8ToString(keys), anyKey !== 0, UTF8ToString(said),
                           UTF8ToString(account).split('\n').filter(function (line) { return line; }));
  },
});
