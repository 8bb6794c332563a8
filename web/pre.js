// Runs inside the build before the game: the data folder on IndexedDB, read in before main
// (so the game finds its save), and copied back after each save and when the page goes.
Module.preRun = Module.preRun || [];
// Only the tab that holds the game's lock reads or writes the data folder (see grove.js).
Module.preRun.push(function () {
  addRunDependency('grove-data');
  Module.groveWithLock(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('grove: the saved data could not be read: ' + err);
      removeRunDependency('grove-data');
    });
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

// One file straight to IndexedDB, in a transaction made at once and committed at once: the
// save written as the page is hidden gets there even when the page goes right after (a whole
// copy first reads what IndexedDB holds, and a page gone meanwhile never writes). The whole
// copy follows for everything else (the backup, the log).
Module.groveStore = function (path) {
  var db = IDBFS.dbs['/data'];
  if (db) {
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (err) throw err;
        IDBFS.storeRemoteEntry(store, path, entry, function () {});
      });
      if (transaction.commit) transaction.commit();
    } catch (e) {
      console.warn('grove: ' + path + ' could not be stored at once: ' + e);
    }
  }
  Module.groveSync();
};
