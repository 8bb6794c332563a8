// The page around the game: canvas size, download progress, failures, and window.grove, the
// test hooks (the headless app's dump, and where named objects are on the page).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var loadingText = document.getElementById('loading-text');
  var maxPixelRatio = 2;  // more costs fill rate on phones for little to see

  function fail(text) {
    loading.classList.add('hidden');
    document.getElementById('failure-text').textContent = text;
    document.getElementById('failure').classList.remove('hidden');
  }

  function resize() {
    var r = canvas.getBoundingClientRect();
    var ratio = Math.min(window.devicePixelRatio || 1, maxPixelRatio);
    var w = Math.max(1, Math.round(r.width * ratio));
    var h = Math.max(1, Math.round(r.height * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  window.addEventListener('resize', resize);
  window.addEventListener('orientationchange', resize);
  resize();

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  // The game saves when hidden (its pause); the copy to IndexedDB starts here too.
  window.addEventListener('pagehide', function () { if (Module.groveSync) Module.groveSync(); });

  // One tab plays: a second tab of the same game would write its older state over the first's
  // save. The lock is held while the page lives; a tab without it waits and says why, and
  // starts once the other tab is gone (as a reload does, for a moment). Browsers without Web
  // Locks start at once.
  var lockName = 'grove-isles-game';
  function withLock(start) {
    var started = false;
    var begin = function () { if (!started) { started = true; start(); } };
    if (!navigator.locks || !navigator.locks.request) { begin(); return; }
    var hold = function () { begin(); return new Promise(function () {}); };
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return hold();
      window.groveElsewhere = true;
      document.getElementById('elsewhere').classList.remove('hidden');
      navigator.locks.request(lockName, function () {
        window.groveElsewhere = false;
        document.getElementById('elsewhere').classList.add('hidden');
        return hold();
      });
      return undefined;
    }).catch(function (e) {
      console.warn('grove: no lock (' + e + '), starting anyway');
      begin();
    });
  }

  // Browsers start sound only after the player's first tap: the game's audio contexts (made by
  // its OpenAL) are resumed on the first event that counts as one, so the music starts then.
  // A touch's start does not count in every browser; its end does.
  var audioContexts = [];
  var BaseAudioContext = window.AudioContext || window.webkitAudioContext;
  if (BaseAudioContext) {
    window.AudioContext = window.webkitAudioContext = class extends BaseAudioContext {
      constructor(options) {
        super(options);
        audioContexts.push(this);
      }
    };
  }
  var unlockEvents = ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'];
  function unlockAudio() {
    var waiting = audioContexts.filter(function (c) { return c.state === 'suspended'; });
    Promise.all(waiting.map(function (c) { return c.resume(); })).then(function () {
      if (audioContexts.length && audioContexts.every(function (c) { return c.state === 'running'; }))
        unlockEvents.forEach(function (e) { document.removeEventListener(e, unlockAudio, true); });
    }, function () {});
  }
  unlockEvents.forEach(function (e) { document.addEventListener(e, unlockAudio, true); });

  var webgl2 = false;
  try { webgl2 = !!document.createElement('canvas').getContext('webgl2'); } catch (e) {}
  if (!webgl2)
    fail('This browser cannot show the game: it needs WebGL 2. Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');

  window.Module = {
    canvas: canvas,
    noInitialRun: !webgl2,  // the message above says why
    print: function (text) { console.log(text); },
    // The game's log lines: its errors are the page's errors, the rest is information.
    printErr: function (text) {
      if (/^(ERROR|FATAL)/.test(text)) console.error(text); else console.log(text);
    },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) loadingText.textContent = text.replace(/\s*\(.*\)$/, '…');
    },
    monitorRunDependencies: function () {},
    onRuntimeInitialized: function () {
      Module.groveRuntimeReady = performance.now();  // downloads and compilation done
      if (!webgl2) return;
      fill.style.width = '100%';
      resize();
      loading.classList.add('hidden');
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
    groveFailed: function (text) { fail('The game cannot start here: ' + text + '.'); },
    groveWithLock: withLock
  };

  // The settings' save buttons: export downloads the save file, import reads one the player
  // picks, and restore brings back the game an import replaced (shown while there is one). The
  // game checks an imported file and refuses one that is not a whole game, changing nothing. A
  // new game's introduction has the import alone (the same picker), for a player whose browser
  // lost the save.
  var saveTools = document.getElementById('save-tools');
  var saveRestore = document.getElementById('save-restore');
  var introImport = document.getElementById('intro-import');
  var saveFile = document.getElementById('save-file');
  var notice = document.getElementById('notice');
  var noticeTimer = null;
  function say(text) {
    notice.textContent = text;
    notice.classList.remove('hidden');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.classList.add('hidden'); }, 5000);
  }
  function exportSave() {
    var r = call('grove_export_save', [], []);
    if (!r || r.error) { say('The save could not be exported: ' + (r ? r.error : 'the game is not running') + '.'); return; }
    var url = URL.createObjectURL(new Blob([r.text], { type: 'application/json' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = 'grove-isles-save.json';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    say('Save exported as grove-isles-save.json.');
  }
  // The file's bytes as they are (no decoding here: the game reads them as natively).
  function importBytes(bytes) {
    // On the heap, not the stack: a save may be large.
    var at = Module._malloc(bytes.length + 1);
    if (!at) return { error: 'the file is too large' };
    try {
      Module.writeArrayToMemory(bytes, at);
      return JSON.parse(Module.ccall('grove_import_save', 'string', ['number', 'number'], [at, bytes.length]));
    } finally {
      Module._free(at);
    }
  }
  function kb(bytes) { return Math.ceil(bytes / 1024) + ' KB'; }
  function importFile(file) {
    var refused = function (why) { say('The file was not imported: ' + why + '. Your game is unchanged.'); };
    var limit = call('grove_import_limit', [], []);
    if (!limit || !limit.bytes) { refused('the game is not running'); return; }
    // Checked before the file is read: a file no save can be is never held in memory.
    if (file.size > limit.bytes) {
      refused('the file is ' + kb(file.size) + ', larger than any save of this game (at most ' +
              Math.floor(limit.bytes / 1024) + ' KB)');
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      if (!Module.calledRun) { refused('the game is not running'); return; }
      var r = importBytes(new Uint8Array(buffer));
      if (!r || r.error) refused(r ? r.error : 'the game is not running');
      else say('Save imported: the game goes on from it. The game it replaced can be brought back in the settings.');
    }, function (e) { refused('it could not be read (' + e + ')'); });
  }
  function restoreBeforeImport() {
    var r = call('grove_restore_before_import', [], []);
    if (!r || r.error) say('The game from before the import was not brought back: ' + (r ? r.error : 'the game is not running') + '. Your game is unchanged.');
    else say('The game from before the import is back. The game it replaced is kept: the same button brings it back.');
  }
  document.getElementById('save-export').addEventListener('click', exportSave);
  var pickSave = function () { saveFile.click(); };
  document.getElementById('save-import').addEventListener('click', pickSave);
  saveRestore.addEventListener('click', restoreBeforeImport);
  introImport.addEventListener('click', pickSave);
  saveFile.addEventListener('change', function () {
    if (saveFile.files.length) importFile(saveFile.files[0]);
    saveFile.value = '';  // the same file may be picked again
  });
  // Which buttons show, as WebApp's SaveTools: 0 none, 1 the settings' buttons (`restore`:
  // with the one that brings back the game from before an import), 2 the import over a new
  // game's introduction.
  Module.groveSaveTools = function (where, restore) {
    saveTools.classList.toggle('hidden', where !== 1);
    saveRestore.classList.toggle('hidden', !restore);
    introImport.classList.toggle('hidden', where !== 2);
  };

  // Offline after the first visit (only where the page is a secure context: localhost or
  // HTTPS). A new build's worker fills its own cache on the next visit.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('grove: no offline copy: ' + e);
      });
    });
  }

  function call(name, types, args) {
    if (!Module.ccall || !Module.calledRun) return null;
    return JSON.parse(Module.ccall(name, 'string', types, args));
  }
  function onPage(x, y) {
    var c = canvas.getBoundingClientRect();
    return { x: c.left + window.scrollX + x, y: c.top + window.scrollY + y };
  }
  window.grove = {
    // The headless app's state dump; null before the game has its state.
    dump: function () { return call('grove_dump', [], []); },
    // {x, y, width, height} in CSS pixels on the page of the named object that takes a tap.
    rect: function (name) {
      var r = call('grove_rect', ['string'], [String(name)]);
      if (!r) return null;
      var p = onPage(r.x, r.y);
      return { x: p.x, y: p.y, width: r.width, height: r.height };
    },
    // {x, y} on the page over the ground point (x, 0, z) of island `map`.
    groundPoint: function (map, x, z) {
      var r = call('grove_ground_point', ['number', 'number', 'number'], [map, x, z]);
      return r ? onPage(r.x, r.y) : null;
    },
    // {x, y} on the page over a visible point of the n-th plant (what a tap there opens).
    plantPoint: function (index) {
      var r = call('grove_plant_point', ['number'], [index]);
      return r ? onPage(r.x, r.y) : null;
    },
    // Every text on screen as app/web/TextListing.h lists it: size in CSS pixels, contrast.
    texts: function () { return call('grove_texts', [], []); },
    // The mean time in ms of `frames` draws of the game as it is, each waited for to its end.
    measureDraw: function (frames) { return call('grove_measure_draw', ['number'], [frames]); },
    // The state of the game's sound ('suspended' until the first tap, then 'running'), or null.
    audioState: function () { return audioContexts.length ? audioContexts[0].state : null; },
    // Copies of the data folder to IndexedDB finished so far.
    storedCount: function () { return Module.groveSyncState ? Module.groveSyncState.done : 0; }
  };
})();
