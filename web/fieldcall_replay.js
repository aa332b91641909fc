// The page plays a recording (FIELDCALL_RECORD, or an online match's ONLINE.REC) again:
// ?replay=NAME fetches it (a file beside the page or any URL the page may read) and runs
// `fieldcall --replay` in a directory of its own, at the recording's own pace (space pauses,
// F6 twice as fast). Kept apart from the page's own script.
Module['arguments'] = Module['arguments'] || [];  // filled below before main runs
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var wanted = new URLSearchParams(window.location.search).get('replay');
  if (!wanted) return;
  addRunDependency('fieldcall-replay');
  fetch(wanted).then(function (answer) {
    if (!answer.ok) throw new Error(answer.status + ' ' + answer.statusText);
    return answer.arrayBuffer();
  }).then(function (bytes) {
    FS.mkdirTree('/replay');
    FS.writeFile('/replay/match.rec', new Uint8Array(bytes));
    Module['arguments'].push('--replay', '/replay/match.rec', '--data', '/replay');
    removeRunDependency('fieldcall-replay');
  }).catch(function (e) {
    // Said on the page, and the program is not started: a new game in place of the
    // recording asked for would look like the replay.
    Module['failed']('the recording ' + wanted + ' could not be fetched: ' + e);
  });
});
