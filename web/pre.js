// Runs inside the build before the game: the data folder on IndexedDB, read in before main
// (so the game finds its save), and copied back after each save and when the page goes.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('grove-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('grove: the saved data could not be read: ' + err);
    removeRunDependency('grove-data');
  });
});

// At most one copy in flight; a request meanwhile makes one more copy after it.
Module.groveSyncState = { running: false, again: false, done: 0 };
Module.groveSync = function () {
  var s = Module.groveSyncState;
  if (s.running) { s.again = true; return; }
  s.running = true;
  FS.syncfs(false, function (err) {
    s.running = false;
    s.done++;
    if (err) console.warn('grove: the data could not be stored: ' + err);
    if (s.again) { s.again = false; Module.groveSync(); }
  });
};
