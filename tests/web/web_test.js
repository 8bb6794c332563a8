// The browser build in a phone's shape (390 x 844 CSS px, pixel ratio 3, touch), in the
// system's Chromium through playwright-core, served by the project's own server: it loads
// without a console error, a touch skips the introduction, a touch on btnUpgrade makes the
// free upgrade, the settings export and import the save (refusing any file that is not a whole
// game), the game an import replaced comes back from the settings, a new game's introduction
// imports the exported one, and a page hidden then reloaded at once keeps the last change. At
// 360 x 640 and 390 x 844, on every screen, popup and tutorial hint a player meets, every
// control the dump lists is at least 44 CSS px on its smaller side and not under the page's own
// buttons, and every text (window.grove.texts()) is at least 12 px (a figure 14 px, on one
// line) with a 4.5:1 contrast; tables in ARTIFACT_DIR.
//
// Each step runs on phones of its own (fresh browser contexts) and sets up the game it needs,
// so one failing step does not stop or change the others. Waits are on the game's own state
// (its dump, its clock, its saves), not on wall time, and wall-time limits scale with how
// slow the machine is (measured at the start; GROVE_WEB_SLOW=N sets the factor).
//
// usage: node tests/web/web_test.js [BUILD_DIR] [ARTIFACT_DIR]
'use strict';

const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const buildDir = path.resolve(process.argv[2] || path.join(root, 'build', 'web'));
const artifacts = path.resolve(process.argv[3] || path.join(root, 'build', 'web-test'));
const chromiumPath = process.env.GROVE_CHROMIUM || '/usr/bin/chromium';
const baseWaitMs = 30000;  // any one wait on a quiet machine; software GL
const referenceFps = 20;   // at or above this frame rate the machine counts as quiet
const maxSlowness = 6;
let slowness = 1;          // how many times slower than quiet the machine is
const waitLimit = () => baseWaitMs * slowness;

const results = [];
const figures = {};  // measured figures, written to ARTIFACT_DIR/figures.json
const servers = [];
let browser = null;
let url = null;

function check(cond, what) {
  if (!cond) throw new Error(what);
}

// Starts scripts/serve.py on a free port for `dir`; resolves with its URL.
function startServer(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-B', path.join(root, 'scripts', 'serve.py'), '--port', '0',
                                     '--dir', dir],
                   { env: { ...process.env, GROVE_SERVE_QUIET: '1' },
                     stdio: ['ignore', 'pipe', 'inherit'] });
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) {
        clearTimeout(timer);
        servers.push(server);
        resolve(m[1]);
      }
    });
    server.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

// ---- Asking the page and waiting ----

// `probe` run in the page; null while a reload replaces the page (no context to ask).
function ask(page, probe, arg) {
  return page.evaluate(probe, arg).catch((e) => {
    if (!/context was destroyed|navigat/i.test(e.message)) throw e;
    return null;
  });
}

const dumpOf = (page) => page.evaluate(() => window.grove.dump());

// What the game shows, for a failure's message.
async function stateOf(page) {
  const d = await ask(page, () => window.grove && window.grove.dump()).catch(() => null);
  return d && d.state ? ` (tutorial ${d.tutorial}, menu ${d.menu}, popups ${d.popups}, ` +
                        `frame ${d.frame}, time ${d.time.toFixed(1)}, visible ${d.visible})` : '';
}

// Polls `get` (in node) until it gives a truthy value, which it resolves with; bounded.
async function poll(page, what, get, limitMs = waitLimit()) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await get();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + await stateOf(page));
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Polls `probe` in the page until it gives a truthy value; bounded.
const waitFor = (page, what, probe, arg, limitMs) =>
  poll(page, what, () => ask(page, probe, arg), limitMs);

// Waits until `seconds` of game time have passed (a slow frame counts as at most 0.25 s, so
// wall time would end early on a slow machine).
async function gameSeconds(page, seconds) {
  const start = await waitFor(page, 'the game running', () => {
    const d = window.grove.dump();
    return d && d.state && d.time;
  });
  await waitFor(page, seconds + ' s of game time',
                (t) => window.grove.dump().time >= t, start + seconds);
}

// Waits for `n` of the page's own animation frames: the chances the game had to run a frame
// (for checks that something does not happen); bounded, as a page really hidden has none.
const pageFrames = (page, n) => page.evaluate(([count, limit]) => new Promise((resolve, reject) => {
  let seen = 0;
  const tick = () => (++seen >= count ? resolve() : requestAnimationFrame(tick));
  requestAnimationFrame(tick);
  setTimeout(() => reject(new Error(`only ${seen} of ${count} animation frames`)), limit);
}), [n, waitLimit()]);

// Waits until the camera has stopped moving: two ground points of island `map` (the first
// unless given) keep still for a few frames and a third of a second of game time.
async function cameraSettled(page, map = 0) {
  let since = null;
  await poll(page, 'the camera to settle', async () => {
    const s = await ask(page, (m) => {
      const d = window.grove.dump();
      const a = window.grove.groundPoint(m, -3, 0), b = window.grove.groundPoint(m, 3, 0);
      return d && a && b && { frame: d.frame, time: d.time, at: [a.x, a.y, b.x, b.y] };
    }, map);
    if (!s) {
      since = null;
      return false;
    }
    if (!since || s.at.some((v, i) => Math.abs(v - since.at[i]) > 1)) {
      since = s;
      return false;
    }
    return s.frame >= since.frame + 3 && s.time >= since.time + 0.33;
  });
}

// The page's copies of the data folder to IndexedDB: `done` so far, and none running.
const copiesDone = (page) => page.evaluate(() => Module.groveSyncState.done);
const waitCopied = (page, doneBefore) =>
  waitFor(page, 'the data copied to IndexedDB', (before) => {
    const s = Module.groveSyncState;
    return s.done > before && !s.running;
  }, doneBefore);

// Waits for a save that the game writes from now on (its own timer), copied to IndexedDB.
async function waitNextSaveStored(page) {
  const mark = await page.evaluate(() => ({ written: window.grove.dump().save.written,
                                            done: Module.groveSyncState.done }));
  await waitFor(page, 'a new save in IndexedDB', (m) => {
    const s = Module.groveSyncState;
    return window.grove.dump().save.written > m.written && s.done > m.done && !s.running;
  }, mark);
}

// The new page's state after a reload (the old page, marked, may still answer for a moment).
function reloaded(page) {
  return waitFor(page, 'the game state after the reload', () => {
    if (window.groveOldPage || !window.grove) return null;
    const d = window.grove.dump();
    return d && d.state && d;
  });
}

async function reload(page) {
  await page.evaluate(() => { window.groveOldPage = true; });
  await page.reload();
  return reloaded(page);
}

// ---- Touches ----

// Where to touch: page functions giving a point on the page, or null while there is none.
// Only a popup's own controls are touched while a popup is open (it takes every touch).
const named = (name, inPopup = false) => ({
  what: name, arg: name, inPopup,
  at: (n) => {
    const r = window.grove.rect(n);
    return r && { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  },
});
// A fraction of the canvas, from its bottom left (as the scripts' tap_at).
const onCanvas = (fx, fy) => ({
  what: `the screen at ${fx}, ${fy}`, arg: [fx, fy], fixed: true,
  at: ([x, y]) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + x * r.width, y: r.top + (1 - y) * r.height };
  },
});
// A tap taken on the map shows at once, so each try there is short.
const onMap = { tries: 8, settle: 0.5 };
const plantAt = (index) => ({
  what: 'plant ' + index, arg: index, ...onMap, at: (i) => window.grove.plantPoint(i),
});
const groundAt = (map, x, z) => ({
  what: `island ${map}'s ground at ${x}, ${z}`, arg: [map, x, z], ...onMap,
  at: ([m, gx, gz]) => window.grove.groundPoint(m, gx, gz),
});

// Where `where` is, once it is still: at the same place over two of the game's frames (a
// finger aimed at a moving thing lands beside it a slow frame later), and not under a popup.
async function stillPoint(page, where, until, arg, done) {
  let last = null;
  return poll(page, where.what + ' to touch', async () => {
    done.value = await ask(page, until, arg);
    if (done.value) return true;
    // The point and its frame in one call, so that no frame runs between them.
    const s = await ask(page, `(() => {
      const d = window.grove.dump();
      if (d.popups.length > 0 && !${!!where.inPopup}) return null;
      const p = (${where.at})(${JSON.stringify(where.arg)});
      return p && { frame: d.frame, x: p.x, y: p.y }; })()`);
    if (!s) {
      last = null;
      return null;
    }
    if (where.fixed) return s;
    const still = last && s.frame > last.frame && Math.hypot(s.x - last.x, s.y - last.y) <= 2;
    if (!last || s.frame > last.frame) last = s;
    return still && s;
  });
}

// Touches `where` until the page function `until` gives a truthy value, which it resolves
// with. A finger lost in a slow frame is touched again, but only after looking: a second
// touch once the first was taken may do something else. After each touch the game gets
// `settle` seconds of its own time and `frames` frames to show the result.
async function touchUntilState(page, where, what, until,
                               { arg, tries = where.tries || 8, settle = where.settle || 1,
                                 frames = 3 } = {}) {
  const lost = [];  // frames the game ran after each touch it did not take
  const report = () => {
    // Worth knowing: the game had frames to spare and did not take the touch.
    if (lost.length && settle > 0)
      console.log(`     ${what}: ${lost.length} of ${lost.length + 1} touches on ${where.what} ` +
                  `lost, the game running ${Math.min(...lost)}-${Math.max(...lost)} frames after each`);
  };
  for (let i = 0; i < tries; i++) {
    const done = { value: null };
    const point = await stillPoint(page, where, until, arg, done);
    if (done.value) {
      report();
      return done.value;
    }
    const before = await page.evaluate(() => {
      const d = window.grove.dump();
      return { time: d.time, frame: d.frame };
    });
    await page.touchscreen.tap(point.x, point.y);
    // A game whose clock stops (a bug) ends this wait at the limit, then the next try.
    let d = null;
    await poll(page, what, async () => {
      done.value = await ask(page, until, arg);
      if (done.value) return true;
      d = await ask(page, () => window.grove.dump());
      return d && d.time >= before.time + settle && d.frame >= before.frame + frames;
    }).catch(() => {});
    if (done.value) {
      report();
      return done.value;
    }
    lost.push(d ? d.frame - before.frame : 0);
  }
  throw new Error(`no ${what} after ${tries} touches on ${where.what}` + await stateOf(page));
}

// The tutorial's first part in order: "at or past" a state.
const FIRST_PART = ['Intro', 'PlantUpgrading01', 'PlantUpgrading02', 'PlantUpgrading03',
                    'PlantUpgrading05', 'PlantUpgrading06', 'Map01', 'Map04', 'Map05', 'Map06',
                    'Map07', 'Map08'];
const pastState = (state) => ({ arg: [FIRST_PART, state], until: ([order, s]) => {
  const now = order.indexOf(window.grove.dump().tutorial);
  return now >= order.indexOf(s);
} });

// Touches `where` until the tutorial is at or past `state`; bounded.
function touchUntilTutorial(page, where, state, options = {}) {
  const past = pastState(state);
  return touchUntilState(page, where, 'the tutorial at ' + state, past.until,
                         { ...options, arg: past.arg });
}

const tutorialAt = (page, state) =>
  waitFor(page, 'the tutorial at ' + state, (s) => window.grove.dump().tutorial === s, state);

// What a phone does when the user leaves the browser or comes back: the page's visibility.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState',
                          { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Two fingers on the canvas's middle moving apart, as real touch events.
async function pinchOut(page) {
  const cdp = await page.context().newCDPSession(page);
  const c = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  const at = (d) => [{ x: c.x, y: c.y - d, id: 1 }, { x: c.x, y: c.y + d, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(40) });
  for (let d = 50; d <= 200; d += 10) {
    await page.waitForTimeout(30);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(d) });
  }
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A real touch on a page element (the page's own buttons over the canvas).
async function tapElement(page, selector) {
  const r = await waitFor(page, selector + ' on screen', (sel) => {
    const e = document.querySelector(sel);
    if (!e || e.getClientRects().length === 0) return null;  // not displayed
    const b = e.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, selector);
  await page.touchscreen.tap(r.x, r.y);
}

// Waits until the page's own save buttons show as `want` says ({intro, settings}: the new
// game's import and the settings' pair).
const saveButtonsAre = (page, what, want) => waitFor(page, what, (w) => {
  const on = (id) => !document.getElementById(id).classList.contains('hidden');
  return on('intro-import') === w.intro && on('save-tools') === w.settings;
}, want);

// Runs `act` on a cleared notice; resolves with the page's notice after it.
async function noticeAfter(page, what, act) {
  await page.evaluate(() => {
    const n = document.getElementById('notice');
    n.textContent = '';
    n.classList.add('hidden');
  });
  await act();
  return waitFor(page, 'the notice for ' + what, () => {
    const n = document.getElementById('notice');
    return !n.classList.contains('hidden') && n.textContent;
  });
}

// Picks a file (its text, or a Buffer of its bytes) in the page's import (the settings' one
// unless `button` says), as the player would; resolves with the page's notice.
function importFile(page, name, text, button = '#save-import') {
  return noticeAfter(page, name, async () => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
                                         tapElement(page, button)]);
    const buffer = Buffer.isBuffer(text) ? text : Buffer.from(text, 'latin1');
    await chooser.setFiles({ name, mimeType: 'application/json', buffer });
  });
}

// Whether the settings offer the game from before an import.
const restoreShown = (page) => page.evaluate(() =>
  !document.getElementById('save-tools').classList.contains('hidden') &&
  !document.getElementById('save-restore').classList.contains('hidden'));

// ---- Games to start from ----

// A save's text: a returning player's game with `plants` ({id, level, range, map, x, z}).
function savedGame(plants, more = {}) {
  const s = {
    Money: 1000, Level: 1, Exp: 0, UnlockMap: 0, UnlockTheme: 0, TutorialViewed: true,
    BattleTutorialViewed: true, BattleTutorialInterstitialSkiped: false, _musicSetting: true,
    _soundSetting: true, _vibrationSetting: true, plantsPosition: [], plantsRotation: [],
    plantsMap: [], plantsID: [], plantsInstanceID: [], plantsLevel: [], plantsLevelRange: [],
    ...more,
  };
  for (const p of plants) {
    s.plantsPosition.push({ x: p.x, y: 0, z: p.z });
    s.plantsRotation.push({ x: 0, y: 0, z: 0, w: 1 });
    s.plantsMap.push(p.map);
    s.plantsID.push(p.id);
    s.plantsInstanceID.push(0);
    s.plantsLevel.push(p.level || 0);
    s.plantsLevelRange.push(p.range || 0);
  }
  return JSON.stringify(s);
}

// A returning player with 100 plants spread over the five islands, one to a build cell (an
// import takes no other game): 20 on each island, of the eight kinds in turn.
function hundredPlantSave() {
  const plants = [];
  for (let i = 0; i < 100; i++) {
    const cell = Math.floor(i / 5);
    plants.push({ id: 1 + (i % 8), map: i % 5,
                  x: 3 * ((cell % 5) - 2), z: 3 * (Math.floor(cell / 5) - 2) });
  }
  return savedGame(plants, { UnlockMap: 4 });
}

// A game as the tutorial's first part leaves it: the free Oak at level 10 in the middle of the
// first island and the plant bought on a tile; the battle part still to come.
const firstPartSave = () => savedGame(
  [{ id: 1, level: 10, range: 1, map: 0, x: 0, z: 0 }, { id: 1, map: 0, x: 0, z: -6 }],
  { Money: 600, Level: 2, BattleTutorialViewed: false });

const plantRows = () =>
  JSON.parse(fs.readFileSync(path.join(root, 'content', 'tables', 'Plants.json')))['1'].data;

// Imports a save's text straight into the running game (what the page's import does with a
// picked file), then waits for that game on the map and its copy to IndexedDB.
async function importDirect(page, text) {
  const done = await copiesDone(page);
  const answer = await page.evaluate((t) => {
    const length = Module.lengthBytesUTF8(t);
    const at = Module._malloc(length + 1);
    try {
      Module.stringToUTF8(t, at, length + 1);
      return JSON.parse(Module.ccall('grove_import_save', 'string', ['number', 'number'],
                                     [at, length]));
    } finally {
      Module._free(at);
    }
  }, text);
  check(answer && !answer.error, 'the set-up save was refused: ' + JSON.stringify(answer));
  const plants = JSON.parse(text).plantsID.length;
  await waitFor(page, 'the imported game on the map', (n) => {
    const d = window.grove.dump();
    return d && d.state && d.state.plantsLevel.length === n && d.menu === 'mainMenu';
  }, plants);
  await waitCopied(page, done);
}

const phoneShape = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
};

// A phone of its own (storage, service worker and locks of its own): its pages' console
// errors are kept in `errors`.
async function newPhone(opened) {
  const context = await browser.newContext(phoneShape);
  context.setDefaultTimeout(waitLimit());
  opened.push(context);
  // Sound held until the first tap, as a phone's browser does (headless Chromium lets every
  // page play at once, whatever --autoplay-policy says): a context starts suspended and
  // resumes only in an event that counts as the user's activation (a touch's end, not its
  // start). Playwright's own calls count as activations, so the event decides here.
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    if (!Real) return;
    window.AudioContext = class extends Real {
      constructor(options) {
        super(options);
        super.suspend();
      }
      resume() {
        const activating = ['touchend', 'pointerup', 'click', 'mousedown', 'keydown'];
        return window.event && activating.includes(window.event.type) ? super.resume()
                                                                       : Promise.resolve();
      }
    };
  });
  // The vibrations the game asks for, passed on to the browser's own call.
  await context.addInitScript(() => {
    window.groveVibrations = [];
    if (!navigator.vibrate) return;
    const vibrate = navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => { window.groveVibrations.push(pattern); return vibrate(pattern); };
  });
  const errors = [];
  context.groveErrors = errors;
  context.on('page', (p) => {
    p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    p.on('pageerror', (e) => errors.push(String(e)));
  });
  const page = await context.newPage();
  return { context, page, errors };
}

// A new phone on the game: a new game at its introduction, or, given a save's text, that
// game imported and on the map.
async function openGame(opened, save = null) {
  const phone = await newPhone(opened);
  await phone.page.goto(url);
  await waitFor(phone.page, 'the introduction',
                () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
  if (save) await importDirect(phone.page, save);
  return phone;
}

// A new game past its introduction, ended by the touch (it ends by itself after 12 s).
async function skipIntro(page) {
  const start = (await dumpOf(page)).time;
  const end = await touchUntilState(page, named('introCutscene'), 'the introduction to end', () => {
    const d = window.grove.dump();
    return d.tutorial !== 'Intro' && d;
  });
  check(end.time < start + 10, `the introduction ended ${(end.time - start).toFixed(1)} s in, ` +
        'not at the touch');
}

// The free upgrade by touch: resolves with the dumps before and after.
async function freeUpgrade(page) {
  const before = await dumpOf(page);
  const level = before.state.plantsLevel.length ? before.state.plantsLevel[0] : 0;
  const after = await touchUntilState(page, named('btnUpgrade'), 'the upgrade', (l) => {
    const d = window.grove.dump();
    return d.state.plantsLevel.length > 0 && d.state.plantsLevel[0] > l && d;
  }, { arg: level });
  return { before, after };
}

const openSettings = (page) =>
  touchUntilState(page, named('SettingClicked'), 'the settings\' save buttons',
                  () => !document.getElementById('save-tools').classList.contains('hidden'));

// The save exported by the settings' button: the file's text.
async function exportSave(page) {
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        tapElement(page, '#save-export')]);
  check(download.suggestedFilename() === 'grove-isles-save.json', download.suggestedFilename());
  return fs.readFileSync(await download.path(), 'latin1');
}

const overPlant = onCanvas(0.5, 0.6);  // over the tutorial's plant, clear of the controls

// The tutorial's plant to its first range level: taps until the money covers the next upgrade
// (a lost tap only means one more), then the upgrade.
async function upgradeToFirstRange(page) {
  const rows = plantRows();
  for (;;) {
    const d = await dumpOf(page);
    const level = d.state.plantsLevel[0];
    if (level >= 10) break;
    const cost = rows[level].UpgradeCost;
    const taps = Math.max(0, Math.floor((cost - d.state.Money) / rows[level].M_Tap) + 1);
    await touchUntilState(page, overPlant, 'money for the upgrade to ' + (level + 1),
                          (c) => window.grove.dump().state.Money > c,
                          { arg: cost, tries: 2 * taps + 10, settle: 0, frames: 2 });
    await touchUntilState(page, named('btnUpgrade'), 'the upgrade to ' + (level + 1),
                          (l) => window.grove.dump().state.plantsLevel[0] > l, { arg: level });
  }
}

// The rest of the tutorial's first part by touch (tests/e2e/tutorial_test.py's steps): the
// game is then kept across reloads.
async function playFirstPart(page) {
  await tutorialAt(page, 'PlantUpgrading03');
  // The tutorial's tap: its coin flies 1.5 s before the tutorial goes on.
  await touchUntilTutorial(page, overPlant, 'PlantUpgrading05', { settle: 2.5 });
  const start = await dumpOf(page);
  await upgradeToFirstRange(page);
  // The player's level-up comes a moment after the plant's, with a popup for 5 s.
  await waitFor(page, 'the player\'s level-up', (l) => window.grove.dump().state.Level > l,
                start.state.Level);
  await touchUntilTutorial(page, named('backPlantUpgradingHide'), 'Map01');
  await tutorialAt(page, 'Map04');
  await touchUntilTutorial(page, named('balloonOffer'), 'Map05');  // it is still flying in
  await touchUntilTutorial(page, named('BalloonClicked', true), 'Map06');
  // The reward popup closes by itself; then an empty tile opens the shop.
  await touchUntilTutorial(page, groundAt(0, -6, 0), 'Map07');
  // The browser's back from the shop takes its buy hint along; a tile opens the shop again.
  const buyHint = () => window.grove.texts().some((t) => t.text === 'Buy this tree');
  await waitFor(page, 'the buy hint over the shop', buyHint);
  await page.keyboard.press('Escape');
  await waitFor(page, 'the map', () => window.grove.dump().menu === 'mainMenu');
  check(!(await page.evaluate(buyHint)), 'the buy hint stayed over the map after Escape');
  await touchTo(page, groundAt(0, -6, 0), 'shopMenu');
  await touchUntilTutorial(page, named('Purchase'), 'Map08');
  await touchUntilState(page, named('upgradePlantEndHint'), 'the first part to end',
                        () => window.grove.dump().state.TutorialViewed);
}

// Not blank: the picture has many colours, not one flat fill.
async function countColours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4 * 97)
      seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

// The names of this origin's offline caches, once its service worker is in control.
async function offlineCaches(page) {
  await waitFor(page, 'the service worker in control',
                () => navigator.serviceWorker && navigator.serviceWorker.controller !== null);
  return page.evaluate(async () =>
    (await caches.keys()).filter((n) => n.startsWith('grove-isles-')));
}

// How slow this machine is: the game's frame rate over two seconds after its first frame,
// against a quiet machine's; GROVE_WEB_SLOW=N sets it instead.
async function measureSlowness() {
  const forced = Number(process.env.GROVE_WEB_SLOW);
  if (forced > 0) {
    console.log(`web: slowness factor ${forced} (GROVE_WEB_SLOW)`);
    return forced;
  }
  const opened = [];
  try {
    const { page } = await newPhone(opened);
    await page.goto(url, { timeout: baseWaitMs * maxSlowness });
    await waitFor(page, 'the game\'s first frames', () => {
      const d = window.grove.dump();
      return d && d.state && d.frame > 2;
    }, undefined, baseWaitMs * maxSlowness);
    const sample = () => page.evaluate(() => ({ frame: window.grove.dump().frame,
                                                ms: performance.now() }));
    const a = await sample();
    await page.waitForTimeout(2000);
    const b = await sample();
    const fps = (b.frame - a.frame) * 1000 / (b.ms - a.ms);
    const factor = Math.min(maxSlowness, Math.max(1, referenceFps / Math.max(fps, 0.1)));
    const rounded = Math.round(factor * 10) / 10;
    console.log(`web: slowness factor ${rounded} (the game at ${fps.toFixed(1)} frames a second)`);
    return rounded;
  } finally {
    for (const c of opened) await c.close().catch(() => {});
  }
}

// ---- The steps ----

const steps = [];
const test = (name, body) => steps.push({ name, body });

test('the page loads with no console error', async (opened) => {
  const { page } = await newPhone(opened);
  const start = Date.now();
  await page.goto(url);
  // A new game: the tutorial starts at the introduction.
  await waitFor(page, 'the introduction',
                () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
  const times = await page.evaluate(() => {
    const wasm = performance.getEntriesByType('resource').find((e) => /\.wasm$/.test(e.name));
    return { frame: Module.groveFirstFrame, ready: Module.groveRuntimeReady,
             wasm: wasm ? wasm.responseEnd : null };
  });
  figures.firstFrameMs = times.frame;
  console.log(`     first drawn frame ${Math.round(times.frame)} ms after navigation (the wasm ` +
              `downloaded at ${Math.round(times.wasm)} ms, the runtime ready at ` +
              `${Math.round(times.ready)} ms), the introduction ${Date.now() - start} ms`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth };
  });
  check(canvas.cssW === 390 && canvas.w === 780, 'canvas at pixel ratio 2: ' + JSON.stringify(canvas));
});

test('a touch skips the introduction, and the sound starts with it', async (opened) => {
  const { page } = await openGame(opened);
  const before = await waitFor(page, 'the game\'s sound', () => window.grove.audioState());
  check(before === 'suspended', 'the sound before the first touch: ' + before);
  await saveButtonsAre(page, 'the introduction\'s import alone', { intro: true, settings: false });
  await skipIntro(page);
  await saveButtonsAre(page, 'the introduction\'s import gone', { intro: false, settings: false });
  await waitFor(page, 'the sound to start', () => window.grove.audioState() === 'running');
});

test('a touch on btnUpgrade makes the free upgrade', async (opened) => {
  const { page } = await openGame(opened);
  await skipIntro(page);
  const { before, after } = await freeUpgrade(page);
  check(after.state.Money >= before.state.Money, 'the upgrade was not free: ' +
        before.state.Money + ' -> ' + after.state.Money);
  const vibrations = await page.evaluate(() => window.groveVibrations);
  check(vibrations.length > 0 && vibrations.every((p) => Array.isArray(p) && p.length > 0),
        'the upgrade did not vibrate: ' + JSON.stringify(vibrations));
  await gameSeconds(page, 1);  // the upgrade's effects play out
  const png = await page.screenshot({ path: path.join(artifacts, 'upgrade-screen.png'), scale: 'css' });
  const colours = await countColours(page, png);
  check(colours > 50, 'the upgrade screen looks blank (' + colours + ' colours)');
});

test('the tutorial\'s first part by touch, and a reload restores it', async (opened) => {
  const { page } = await openGame(opened);
  await skipIntro(page);
  await freeUpgrade(page);
  await playFirstPart(page);
  await waitNextSaveStored(page);
  const before = await dumpOf(page);
  const back = await reload(page);
  check(back.state.TutorialViewed, 'the finished first part came back unfinished');
  check(JSON.stringify(back.state.plantsLevel) === JSON.stringify(before.state.plantsLevel),
        'plant levels ' + JSON.stringify(before.state.plantsLevel) + ' came back as ' +
        JSON.stringify(back.state.plantsLevel));
  check(back.state.Level === before.state.Level, 'the player level did not come back');
});

test('the settings export the save; a bad file is refused; a good one restores', async (opened) => {
  const { page } = await openGame(opened, firstPartSave());
  await openSettings(page);
  await gameSeconds(page, 0.5);  // the menu's opening motion
  await page.screenshot({ path: path.join(artifacts, 'settings.png'), scale: 'css' });
  // Export: the download is the save of this moment.
  const now = await dumpOf(page);
  const exported = JSON.parse(await exportSave(page));
  check(exported.TutorialViewed === true && exported.Level === now.state.Level &&
        JSON.stringify(exported.plantsLevel) === JSON.stringify(now.state.plantsLevel),
        'the exported save is not the game: ' + JSON.stringify(exported).slice(0, 200));
  // Bad files: each refused with what is wrong, the game and its save as they were.
  const edited = (edit) => {
    const j = JSON.parse(JSON.stringify(exported));
    edit(j);
    return JSON.stringify(j, null, 4);
  };
  // The save with a member named in Latin-1 ("café" as a single byte é): not UTF-8.
  const plain = edited(() => {});
  const latin1 = Buffer.concat([Buffer.from(plain.slice(0, plain.lastIndexOf('}')) + ',"caf'),
                                Buffer.from([0xe9]), Buffer.from('": 1}')]);
  const manyPlants = savedGame(Array.from({ length: 10000 }, () => ({ id: 1, map: 0, x: 0, z: 0 })));
  const bad = [
    ['broken.json', '{"Money": 12, "Level": ', /text breaks off or goes wrong at line 1, column 24/],
    ['wrong-type.json', edited((j) => { j.Money = 'a lot'; }), /the save's "Money" is not a whole number/],
    ['part-of-a-save.json', '{"Money": 12}', /the save lacks "Level"/],
    ['empty.json', '', /the file is empty/],
    ['picture.png', '\x89PNG\r\n\x1a\n\0\0\0\rIHDR', /not text in UTF-8 \(byte 1 is not\)/],
    ['package.json', '{"name":"my-project","version":"1.0.0"}', /not a Grove Isles save: it has none of a save's values/],
    ['unequal-lists.json', edited((j) => { j.plantsLevel = [1]; }), /lists 2 plants but 1 level/],
    ['unknown-kind.json', edited((j) => { j.plantsID = j.plantsID.map(() => 999); }), /plant 1 is of kind 999, which the game does not have/],
    ['level-out-of-range.json', edited((j) => { j.plantsLevel[1] = 30; }), /plant 2 \(Oak\) is at level 30, but the levels of Oak run from 0 to 29/],
    ['negative-money.json', edited((j) => { j.Money = -1e9; }), /the money is -1000000000, below 0/],
    ['one-cell-twice.json', edited((j) => { j.plantsPosition[1] = j.plantsPosition[0]; }), /plants 1 and 2 are on the same build cell of island 0/],
    ['off-a-cell.json', edited((j) => { j.plantsPosition[1].x = 1.5; }), /plant 2 \(Oak\) is not on a build cell of island 0/],
    ['latin-1.json', latin1, /not text in UTF-8 \(byte \d+ is not\)/],
    ['ten-thousand-plants.json', manyPlants, /the file is \d+ KB, larger than any save of this game \(at most \d+ KB\)/],
  ];
  for (const [name, badText, why] of bad) {
    const before = await dumpOf(page);
    const notice = await importFile(page, name, badText);
    check(/^The file was not imported: /.test(notice) && why.test(notice) &&
          /Your game is unchanged\.$/.test(notice), name + ': ' + notice);
    const after = await dumpOf(page);
    check(after.frame > before.frame && after.state.Level === before.state.Level &&
          JSON.stringify(after.state.plantsLevel) === JSON.stringify(before.state.plantsLevel) &&
          JSON.stringify(after.state.plantsID) === JSON.stringify(before.state.plantsID) &&
          after.menu === 'settingMenu', name + ' changed the game');
  }
  // The game checks the size too, before it reads the text.
  const direct = await page.evaluate((t) => {
    const at = Module._malloc(t.length + 1);
    try {
      Module.stringToUTF8(t, at, t.length + 1);
      return JSON.parse(Module.ccall('grove_import_save', 'string', ['number', 'number'],
                                     [at, t.length]));
    } finally {
      Module._free(at);
    }
  }, manyPlants);
  check(direct && /larger than any save/.test(direct.error), 'the game took an oversized file: ' +
        JSON.stringify(direct));
  // A good file: the game goes on from it, and a reload finds it.
  const done = await copiesDone(page);
  const notice = await importFile(page, 'grove-isles-save.json', hundredPlantSave());
  check(/^Save imported/.test(notice) && /can be brought back/.test(notice), 'the good save: ' + notice);
  const restored = await waitFor(page, 'the imported game', () => {
    const d = window.grove.dump();
    return d && d.state && d.state.plantsLevel.length === 100 && d.menu === 'mainMenu' && d;
  });
  check(restored.state.UnlockMap === 4 && restored.state.Money >= 1000, 'the imported state: ' +
        restored.state.UnlockMap + ', ' + restored.state.Money);
  check(await page.evaluate(() => document.getElementById('save-tools').classList.contains('hidden')),
        'the save buttons stayed on the map');
  await waitCopied(page, done);
  const back = await reload(page);
  check(back.state.plantsLevel.length === 100, 'the reload found ' + back.state.plantsLevel.length +
        ' plants, not the imported 100');
});

test('the game an import replaced comes back from the settings, across a reload', async (opened) => {
  const { page } = await openGame(opened, firstPartSave());
  const before = await dumpOf(page);
  await openSettings(page);
  let done = await copiesDone(page);
  const notice = await importFile(page, 'grove-isles-save.json', hundredPlantSave());
  check(/^Save imported/.test(notice), 'the import: ' + notice);
  await waitFor(page, 'the imported game', () => {
    const d = window.grove.dump();
    return d && d.state && d.state.plantsLevel.length === 100 && d.menu === 'mainMenu';
  });
  await waitCopied(page, done);
  // After a reload the settings still offer the game from before the import.
  await reload(page);
  await openSettings(page);
  await waitFor(page, 'the restore offered', () =>
    !document.getElementById('save-restore').classList.contains('hidden'));
  await page.screenshot({ path: path.join(artifacts, 'settings-restore.png'), scale: 'css' });
  done = await copiesDone(page);
  const said = await noticeAfter(page, 'the restore', () => tapElement(page, '#save-restore'));
  check(/^The game from before the import is back\. The game it replaced is kept/.test(said),
        'the restore: ' + said);
  const isBefore = (d) => d.state.Level === before.state.Level &&
    JSON.stringify(d.state.plantsLevel) === JSON.stringify(before.state.plantsLevel) &&
    JSON.stringify(d.state.plantsID) === JSON.stringify(before.state.plantsID);
  const back = await waitFor(page, 'the game from before the import', () => {
    const d = window.grove.dump();
    return d && d.state && d.menu === 'mainMenu' && d.state.plantsLevel.length !== 100 && d;
  });
  check(isBefore(back), 'the restored game: level ' + back.state.Level + ', plants ' +
        JSON.stringify(back.state.plantsLevel));
  await waitCopied(page, done);
  const again = await reload(page);
  check(isBefore(again), 'the reload found another game: ' + JSON.stringify(again.state.plantsLevel));
  // The game the restore replaced is kept in turn: offered, and brought back the same way.
  await openSettings(page);
  check(await restoreShown(page), 'the restore is no longer offered');
  await noticeAfter(page, 'the second restore', () => tapElement(page, '#save-restore'));
  await waitFor(page, 'the imported game again', () => {
    const d = window.grove.dump();
    return d && d.state && d.state.plantsLevel.length === 100 && d.menu === 'mainMenu';
  });
});

test('a new game\'s introduction imports that export; a bad file is refused', async (opened) => {
  // The export of a game past the first part, on one phone.
  const { context, page } = await openGame(opened, firstPartSave());
  await openSettings(page);
  const exportedSave = await exportSave(page);
  await context.close();  // one game at a time on a slow machine
  // Another phone (a storage of its own), its first visit.
  const { page: fresh } = await openGame(opened);
  await saveButtonsAre(fresh, 'the introduction\'s import alone', { intro: true, settings: false });
  const start = Date.now();
  const startTime = (await dumpOf(fresh)).time;
  await fresh.screenshot({ path: path.join(artifacts, 'intro-import.png'), scale: 'css' });
  // The introduction runs 12 s by itself; all up to the good file takes a fraction of that.
  const before = await dumpOf(fresh);
  const refused = await importFile(fresh, 'broken.json', '{"Money": 12, "Level": ', '#intro-import');
  check(/not imported/.test(refused) && /unchanged/.test(refused), 'broken.json: ' + refused);
  const after = await dumpOf(fresh);
  check(after.frame > before.frame && after.tutorial === 'Intro' &&
        JSON.stringify(after.state) === JSON.stringify(before.state),
        'broken.json changed the new game (tutorial ' + after.tutorial + ')');
  await saveButtonsAre(fresh, 'the import offered still', { intro: true, settings: false });
  const done = await copiesDone(fresh);
  const gameTime = (await dumpOf(fresh)).time - startTime;
  const notice = await importFile(fresh, 'grove-isles-save.json', exportedSave, '#intro-import');
  check(/^Save imported/.test(notice), 'the good save: ' + notice);
  console.log(`     both files picked and read ${Date.now() - start} ms ` +
              `(${gameTime.toFixed(1)} s of game time) into the introduction`);
  // That game, past the tutorial, on the map; the import goes with the introduction.
  const exported = JSON.parse(exportedSave);
  const isExported = (d) => d.state.TutorialViewed && d.tutorial === 'Empty' &&
    d.state.Level === exported.Level &&
    JSON.stringify(d.state.plantsLevel) === JSON.stringify(exported.plantsLevel);
  const restored = await waitFor(fresh, 'the exported game', () => {
    const d = window.grove.dump();
    return d && d.state && d.state.TutorialViewed && d.menu === 'mainMenu' && d;
  });
  check(isExported(restored), 'the imported game: tutorial ' + restored.tutorial + ', level ' +
        restored.state.Level + ', plants ' + JSON.stringify(restored.state.plantsLevel));
  await saveButtonsAre(fresh, 'the import gone with the introduction', { intro: false, settings: false });
  await waitCopied(fresh, done);
  const back = await reload(fresh);
  check(isExported(back), 'the reload found another game: tutorial ' + back.tutorial);
  await gameSeconds(fresh, 0.5);  // the game has run and shown what it shows
  await saveButtonsAre(fresh, 'no import for a returning player', { intro: false, settings: false });
});

test('the map with 100 plants: draw time at 540 x 960 pixels', async (opened) => {
  const { page } = await openGame(opened, hundredPlantSave());
  await page.setViewportSize({ width: 270, height: 480 });  // 540 x 960 at the page's ratio 2
  await waitFor(page, 'the canvas at 540 x 960', () => {
    const c = document.getElementById('canvas');
    return c.width === 540 && c.height === 960 && window.grove.measureDraw(1).width === 540;
  });
  await cameraSettled(page);
  const draw = await page.evaluate(() => window.grove.measureDraw(60));
  figures.browserDrawMs100 = draw.ms;
  console.log(`     browser: one draw of the map with 100 plants ${draw.ms.toFixed(2)} ms at ` +
              `${draw.width} x ${draw.height}`);
});

test('a second tab of the same game says so and does not start', async (opened) => {
  const { context, page } = await openGame(opened);
  const second = await context.newPage();
  await second.goto(url);
  await waitFor(second, 'the second tab\'s message', () => {
    const e = document.getElementById('elsewhere');
    return window.groveElsewhere && e && !e.classList.contains('hidden') && e.textContent;
  });
  await pageFrames(second, 60);  // time in which it could have started
  const state = await second.evaluate(() => ({
    ran: !!(window.Module && Module.calledRun), dump: window.grove.dump(),
    text: document.getElementById('elsewhere').innerText,
  }));
  check(!state.ran && state.dump === null, 'the second tab started the game');
  check(/open in another tab/.test(state.text), 'the message: ' + state.text);
  await second.screenshot({ path: path.join(artifacts, 'second-tab.png'), scale: 'css' });
  await second.close();
  const frame = (await dumpOf(page)).frame;
  await waitFor(page, 'the first tab going on', (f) => window.grove.dump().frame > f + 5, frame);
});

test('a hidden page runs no frames and saves; shown again it goes on', async (opened) => {
  const { page } = await openGame(opened, hundredPlantSave());
  const before = await dumpOf(page);
  await setHidden(page, true);
  const hidden = await dumpOf(page);
  await pageFrames(page, 30);  // chances for the game to run a frame
  const later = await dumpOf(page);
  check(hidden.save.written > before.save.written, 'hiding the page did not save');
  check(later.frame === hidden.frame, 'frames ran while hidden: ' + hidden.frame + ' -> ' + later.frame);
  await setHidden(page, false);
  await waitFor(page, 'frames again', (f) => window.grove.dump().frame > f + 5, later.frame);
});

test('hidden, then reloaded at once, the page keeps the last change', async (opened) => {
  const { page } = await openGame(opened, hundredPlantSave());
  // The last change: an upgrade of the first plant, less than a save interval before.
  await cameraSettled(page);
  await touchUntilState(page, plantAt(0), 'the upgrade screen',
                        () => window.grove.dump().menu === 'PlantUpgrading');
  const before = await dumpOf(page);
  await touchUntilState(page, named('btnUpgrade'), 'the upgrade',
                        (level) => window.grove.dump().state.plantsLevel[0] > level,
                        { arg: before.state.plantsLevel[0] });
  // The reload starts in the task right after the hiding.
  const last = await page.evaluate(() => {
    window.groveOldPage = true;
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    const paused = window.grove.dump();  // no frames run now: this is what the pause saved
    setTimeout(() => location.reload(), 0);
    return paused;
  });
  const back = await reloaded(page);
  check(JSON.stringify(back.state.plantsLevel) === JSON.stringify(last.state.plantsLevel),
        'plant levels ' + JSON.stringify(last.state.plantsLevel) + ' came back as ' +
        JSON.stringify(back.state.plantsLevel));
  check(back.state.Money >= last.state.Money,
        'money ' + last.state.Money + ' came back as ' + back.state.Money);
});

test('a two-finger pinch on the map zooms in', async (opened) => {
  const { page } = await openGame(opened, hundredPlantSave());
  const spread = () => page.evaluate(() => {
    const a = window.grove.groundPoint(0, -3, 0), b = window.grove.groundPoint(0, 3, 0);
    return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : null;
  });
  await cameraSettled(page);
  const before = await spread();
  check(before, 'the first island is not on screen');
  // A pinch whose fingers the game did not see is made again; each one zooms in further.
  let after = null;
  for (let i = 0; i < 3 && !(after > before * 1.1); i++) {
    await pinchOut(page);
    await cameraSettled(page);
    after = await spread();
  }
  check(after && after > before * 1.1, 'the zoom did not change: ' + before + ' -> ' + after);
  await page.screenshot({ path: path.join(artifacts, 'map.png'), scale: 'css' });
});

test('after the first visit the game starts with no network', async (opened) => {
  const { context, page } = await openGame(opened, hundredPlantSave());
  const names = await offlineCaches(page);
  check(names.length === 1, 'offline caches: ' + JSON.stringify(names));
  const before = await dumpOf(page);
  await context.setOffline(true);
  try {
    const back = await reload(page);
    check(back.state.plantsLevel.length === before.state.plantsLevel.length,
          'the game offline is not the game: ' + back.state.plantsLevel.length + ' plants');
  } finally {
    await context.setOffline(false);
  }
});

test('a second tab takes over once the first is closed', async (opened) => {
  const { context, page } = await openGame(opened, hundredPlantSave());
  const before = await dumpOf(page);
  const second = await context.newPage();
  await second.goto(url);
  await waitFor(second, 'the second tab\'s message', () => window.groveElsewhere === true);
  await page.close();
  const taken = await waitFor(second, 'the game in the second tab', () => {
    const d = window.grove && window.grove.dump();
    return !window.groveElsewhere && d && d.state && d;
  });
  check(taken.state.plantsLevel.length === before.state.plantsLevel.length,
        'the second tab has another game: ' + taken.state.plantsLevel.length + ' plants');
});

test('a browser without Web Locks starts the game as before', async (opened) => {
  const bare = await browser.newContext({ viewport: { width: 390, height: 844 } });
  bare.setDefaultTimeout(waitLimit());
  opened.push(bare);
  await bare.addInitScript(() => { delete Navigator.prototype.locks; });
  const p = await bare.newPage();
  await p.goto(url);
  await waitFor(p, 'the game without Web Locks', () => {
    const d = !navigator.locks && window.grove.dump();
    return d && d.state && !window.groveElsewhere;
  });
});

test('a new build replaces the offline copy on the next visit', async (opened) => {
  // A copy of the build served on its own (another origin), then changed as a new build is.
  const copy = fs.mkdtempSync(path.join(require('os').tmpdir(), 'grove-web-'));
  try {
    // Dated a minute back, as an older build: the server's dates are in whole seconds, and a
    // change within the second of the first visit would pass for the same file.
    const older = new Date(Date.now() - 60000);
    for (const name of fs.readdirSync(buildDir)) {
      fs.copyFileSync(path.join(buildDir, name), path.join(copy, name));
      fs.utimesSync(path.join(copy, name), older, older);
    }
    const copyUrl = await startServer(copy);
    const visitor = await browser.newContext({ viewport: { width: 390, height: 844 } });
    visitor.setDefaultTimeout(waitLimit());
    opened.push(visitor);
    const visit = await visitor.newPage();
    await visit.goto(copyUrl);
    const first = await offlineCaches(visit);
    check(first.length === 1, 'caches after the first visit: ' + JSON.stringify(first));
    fs.appendFileSync(path.join(copy, 'grove.css'), '/* the new build */\n');
    const made = spawnSync('python3', ['-B', path.join(root, 'scripts', 'web_offline.py'),
                                       path.join(root, 'web', 'sw.js'), copy], { encoding: 'utf8' });
    check(made.status === 0, 'web_offline.py: ' + made.stderr);
    await visit.reload();
    const next = await waitFor(visit, 'the new build\'s cache alone', async (old) => {
      const names = (await caches.keys()).filter((n) => n.startsWith('grove-isles-'));
      return names.length === 1 && names[0] !== old && names;
    }, first[0]);
    await visit.reload();
    const css = await visit.evaluate(async () => (await fetch('grove.css')).text());
    check(/the new build/.test(css), 'the page still gets the old build\'s files');
    console.log(`     ${first[0]} -> ${next[0]}`);
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

// ---- What a finger can hit and what a phone can show ----

const minControlPx = 44;   // a finger's pad: the smaller side of every control
const minTextPx = 12;      // any text
const minFigurePx = 14;    // a text with a figure in it: money, income, levels, times
const minContrast = 4.5;   // WCAG's ratio for normal text
const minOutlinePx = 1;    // an outline at least this wide is what the glyphs sit on
const minIconContrast = 3; // a symbol alone (no letter or figure) is an icon: WCAG's 3:1
const decorations = new Set(['Sparkle']);  // twinkles on a picture: no contrast asked

// A text row's faults (app/web/TextListing.h's fields): none when it passes.
function textFaults(row) {
  const faults = [];
  const figure = /\d/.test(row.text);
  if (row.px < minTextPx) faults.push(`${row.px} px < ${minTextPx}`);
  if (figure && row.px < minFigurePx) faults.push(`figure ${row.px} px < ${minFigurePx}`);
  const need = /[\p{L}\p{N}]/u.test(row.text) ? minContrast : minIconContrast;
  const onOutline = row.outlinePx >= minOutlinePx && row.outlineContrast >= need;
  if (row.contrast < need && !onOutline && !decorations.has(row.name))
    faults.push(`contrast ${row.contrast} (outline ${row.outlinePx} px, ${row.outlineContrast})`);
  if (figure && row.wraps) faults.push('a figure wrapped');
  return faults;
}

// Every name the dump lists as taking a tap, with its rectangle on the page and what the page
// shows at its centre (the canvas, or one of the page's own buttons over it); world objects
// (plants, the balloon: no interface rectangle) are another check's.
async function controlRows(page) {
  return page.evaluate(() => {
    const rows = [];
    const canvas = document.getElementById('canvas');
    for (const name of window.grove.dump().visible) {
      const r = window.grove.rect(name);
      if (!r || r.width <= 0 || r.height <= 0) continue;
      const at = document.elementFromPoint(r.x + r.width / 2 - window.scrollX,
                                           r.y + r.height / 2 - window.scrollY);
      const over = !at || at === canvas ? null : '#' + (at.closest('[id]') || at).id;
      rows.push({ name, width: r.width, height: r.height, over });
    }
    return rows;
  });
}

const pad = (v, n) => String(v).padEnd(n).slice(0, Math.max(n, String(v).length));

// Checks the controls and texts on screen now, as `screen`; adds its rows to `report` and its
// faults to `faults`, and takes a screenshot. Resolves with the texts listed. `settle`: the
// game seconds given first to the opening animations of popups and menus.
async function checkScreen(page, size, screen, report, faults, { settle = 1 } = {}) {
  if (settle > 0) await gameSeconds(page, settle);
  const tag = `${size.width}x${size.height}`;
  await page.screenshot({ path: path.join(artifacts, `touch-${tag}-${screen}.png`), scale: 'css' });
  for (const c of await controlRows(page)) {
    const small = Math.min(c.width, c.height);
    const verdict = [small >= minControlPx ? '' : 'SMALL', c.over ? 'under ' + c.over : '']
      .filter((v) => v).join(', ') || 'ok';
    report.controls.push(`${pad(screen, 16)} ${pad(c.name, 34)} ${pad(c.width.toFixed(1), 7)} ` +
                         `${pad(c.height.toFixed(1), 7)} ${verdict}`);
    if (verdict !== 'ok') faults.push(`${tag} ${screen}: ${c.name} ${small.toFixed(1)} px ${verdict}`);
  }
  const texts = await page.evaluate(() => window.grove.texts && window.grove.texts());
  if (!texts) {
    faults.push(`${tag} ${screen}: no text listing (window.grove.texts)`);
    return [];
  }
  for (const t of texts) {
    const f = textFaults(t);
    const n = (v) => v.toFixed(2);
    report.texts.push(`${pad(screen, 16)} ${pad(t.path, 50)} ${pad(JSON.stringify(t.text), 26)} ` +
                      `${pad(n(t.px), 6)} ${pad(n(t.contrast), 6)} ${pad(n(t.outlinePx), 5)} ` +
                      `${pad(n(t.outlineContrast), 6)} ${pad(t.seeThrough ? 'yes' : 'no', 4)} ` +
                      `${pad(t.wraps ? 'yes' : 'no', 5)} ${f.length ? 'FAIL ' + f.join('; ') : 'ok'}`);
    if (f.length) faults.push(`${tag} ${screen}: ${t.path} ${JSON.stringify(t.text)}: ${f.join('; ')}`);
  }
  return texts;
}

// Touches `where` until the dump's menu is `menu` (and its popups `popups`, when given).
const touchTo = (page, where, menu, popups = null) =>
  touchUntilState(page, where, `the ${menu} ${popups ? popups.join(',') : ''}`, ([m, p]) => {
    const d = window.grove.dump();
    return d.menu === m && (p === null || JSON.stringify(d.popups) === JSON.stringify(p)) && d;
  }, { arg: [menu, popups] });

// Every screen a player reaches early, on a phone of `size`: the introduction, the map, the
// shop and a purchase's build bar, the offers and the balloon's popup, a test ad and the reward
// after it, the upgrade screen and its auto-tap popup, the settings and their reset question.
async function checkPhone(opened, size, report, faults) {
  const phone = await newPhone(opened);
  const page = phone.page;
  await page.setViewportSize(size);
  await page.goto(url);
  await waitFor(page, 'the introduction',
                () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
  await checkScreen(page, size, 'intro', report, faults);
  await importDirect(page, hundredPlantSave());
  await cameraSettled(page);
  await checkScreen(page, size, 'map', report, faults);
  await touchTo(page, named('DisplayShopMenu'), 'shopMenu');
  await checkScreen(page, size, 'shop', report, faults);
  await touchTo(page, named('OnBack'), 'mainMenu');
  // A purchase on a free tile: its build bar counts down over the new plant.
  await touchTo(page, groundAt(0, -6, 6), 'shopMenu');
  await touchUntilState(page, named('Purchase'), 'the purchase',
                        () => window.grove.dump().state.plantsLevel.length > 100);
  await checkScreen(page, size, 'building', report, faults);
  await touchTo(page, named('DisplaySpecialOfferMenu'), 'specialOfferMenu');
  await checkScreen(page, size, 'offers', report, faults);
  // The balloon's popup, from the offers (the flying balloon itself seldom keeps still).
  await touchUntilState(page, named('BalloonClicked'), 'the balloon popup',
                        () => window.grove.dump().popups.length > 0);
  await checkScreen(page, size, 'balloon', report, faults);
  await touchUntilState(page, named('Close', true), 'the balloon popup closed',
                        () => window.grove.dump().popups.length === 0);
  await touchUntilState(page, named('RandomGiftClicked'), 'the test ad',
                        () => window.grove.rect('AdClose'));
  await checkScreen(page, size, 'ad', report, faults);
  await gameSeconds(page, 6);  // the whole video: its reward follows
  await touchUntilState(page, named('AdClose', true), 'the ad closed',
                        () => !window.grove.rect('AdClose') && window.grove.dump().popups.length > 0);
  await checkScreen(page, size, 'reward', report, faults);
  await touchUntilState(page, named('Close', true), 'the reward closed',
                        () => window.grove.dump().popups.length === 0);
  await touchTo(page, named('OnBack'), 'mainMenu');
  await cameraSettled(page);
  await touchTo(page, plantAt(0), 'PlantUpgrading');
  await checkScreen(page, size, 'upgrade', report, faults);
  await touchUntilState(page, named('DisplayAutoTapPopup'), 'the auto-tap popup',
                        () => window.grove.dump().popups.length > 0);
  await checkScreen(page, size, 'autotap', report, faults);
  await touchUntilState(page, named('Close', true), 'the auto-tap popup closed',
                        () => window.grove.dump().popups.length === 0);
  // The settings last: their Back returns to the upgrade screen a plant was chosen on.
  await touchTo(page, named('SettingClicked'), 'settingMenu');
  await checkScreen(page, size, 'settings', report, faults);
  await touchUntilState(page, named('Reset'), 'the reset question',
                        () => window.grove.dump().popups.includes('resetConfirmPopup'));
  await checkScreen(page, size, 'reset', report, faults);
  await touchUntilState(page, named('CancelReset', true), 'the reset question closed',
                        () => window.grove.dump().popups.length === 0);
}

// ---- The popups and the tutorial's hints on a phone ----

// The names of the objects over each text the listing gives (the last few of its path).
const listedUnder = (texts, name) => texts.some((t) => t.path.split('/').includes(name));
// In the page: whether the texts on screen now include some under each of `names`.
const showsAll = (names) => {
  const texts = window.grove.texts();
  return texts && names.every((n) => texts.some((t) => t.path.split('/').includes(n)));
};

// checkScreen, and a fault for each of the objects `under` with no text listed under it: the
// screen did not show what was sought.
async function checkShown(page, size, screen, under, report, faults, options) {
  const texts = await checkScreen(page, size, screen, report, faults, options);
  for (const name of under)
    if (!listedUnder(texts, name))
      faults.push(`${size.width}x${size.height} ${screen}: no text under ${name} listed`);
}

// In the page: whether the popup `name` is open.
const popupOpen = (name) => window.grove.dump().popups.includes(name);
// Touches `where` until the popup `name` is open (or, given false, closed).
const touchPopup = (page, where, name, open = true) =>
  touchUntilState(page, where, `the ${name} ${open ? 'open' : 'closed'}`,
                  ([n, o]) => window.grove.dump().popups.includes(n) === o, { arg: [name, open] });

// A returning player one Oak upgrade short of level 4, the level that wins the first battle: an
// Oak at its top level (for sale) and a new one to upgrade, on the first island.
const popupsSave = () => savedGame(
  [{ id: 1, level: 29, range: 2, map: 0, x: 0, z: 0 }, { id: 1, map: 0, x: 3, z: 0 }],
  { Money: 100000, Level: 3, Exp: 665 });

// The popups a returning player meets, as they come in play: the battle question while the
// level is too low, the sale question, Level Up, the battle question at the winning level, the
// new island after the won battle and the advert after it, the welcome back after ten hours
// away, and the notice for a video closed early.
async function checkPopups(opened, size, report, faults) {
  const { page } = await newPhone(opened);
  await page.setViewportSize(size);
  await page.goto(url);
  await waitFor(page, 'the introduction',
                () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
  await importDirect(page, popupsSave());
  await cameraSettled(page);
  const shown = (screen, under, options) =>
    checkShown(page, size, screen, [].concat(under), report, faults, options);

  await touchPopup(page, named('BattleButton0'), 'battleConfirmPopup');
  await shown('battle-low', 'battleWarning');
  await touchPopup(page, named('Close', true), 'battleConfirmPopup', false);

  await touchTo(page, plantAt(0), 'PlantUpgrading');
  await touchPopup(page, named('btnPlantSell'), 'sellConfirmPopup');
  await shown('sell', 'sellConfirmPopup');
  await touchPopup(page, named('HideSellConfirmPopup', true), 'sellConfirmPopup', false);
  await touchTo(page, named('backPlantUpgradingHide'), 'mainMenu');
  await cameraSettled(page);

  // The player's level-up comes a moment after the plant's.
  await touchTo(page, plantAt(1), 'PlantUpgrading');
  await touchUntilState(page, named('btnUpgrade'), 'the upgrade',
                        () => window.grove.dump().state.plantsLevel[1] > 0);
  await waitFor(page, 'the level-up popup', popupOpen, 'levelUpPopup');
  await shown('levelup', 'levelUpPopup');
  await touchPopup(page, named('Close', true), 'levelUpPopup', false);
  await touchTo(page, named('backPlantUpgradingHide'), 'mainMenu');
  await cameraSettled(page);

  // The battle won, the castle falls and the next island opens; an advert follows the popup.
  await touchPopup(page, named('BattleButton0'), 'battleConfirmPopup');
  await shown('battle', 'battleConfirmPopup');
  await touchPopup(page, named('FightingConfirmClicked', true), 'battleConfirmPopup', false);
  await waitFor(page, 'the new island\'s popup after the battle', popupOpen, 'mapUnlockPopup',
                3 * waitLimit());
  await shown('unlock', 'mapUnlockPopup');
  await touchPopup(page, named('Close', true), 'mapUnlockPopup', false);
  await waitFor(page, 'the advert after the new island', () => window.grove.rect('AdClose'));
  await shown('interstitial', 'AdScreen');
  await touchUntilState(page, named('AdClose', true), 'the advert closed',
                        () => !window.grove.rect('AdClose'));

  // Ten hours away with the page hidden (more than the 8 that earn: the popup says so); the
  // clock moves on meanwhile.
  await setHidden(page, true);
  await page.evaluate(() => {
    const real = Date.now;
    Date.now = () => real.call(Date) + 10 * 3600 * 1000;
  });
  await setHidden(page, false);
  await waitFor(page, 'the welcome back', popupOpen, 'welcomeBackPopup');
  await shown('welcome', ['welcomeBackPopup', 'capNote']);
  await touchPopup(page, named('CollectClicked', true), 'welcomeBackPopup', false);

  // The notice lasts 2.5 s of real time: listed at once.
  await touchTo(page, named('DisplaySpecialOfferMenu'), 'specialOfferMenu');
  await touchUntilState(page, named('RandomGiftClicked'), 'the test video',
                        () => window.grove.rect('AdClose'));
  await touchUntilState(page, named('AdClose', true), 'the notice', showsAll, { arg: ['notice'] });
  await shown('notice', 'notice', { settle: 0 });
  await touchTo(page, named('OnBack'), 'mainMenu');
}

// In the page: the tutorial in `state`.
const tutorialIs = (state) => window.grove.dump().tutorial === state;

// The tutorial's hints in turn, from a new game past its introduction: each stop's state (none:
// whatever comes), the objects whose texts are waited for, then what moves the tutorial on.
const hintStops = [
  { at: 'PlantUpgrading01', shows: ['upgradePlantHint'], next: freeUpgrade },
  { at: 'PlantUpgrading03', shows: ['tapPlantHint'],
    next: (page) => touchUntilTutorial(page, overPlant, 'PlantUpgrading05', { settle: 2.5 }) },
  { at: 'PlantUpgrading05', shows: ['upgradePlantLevelHint'], next: upgradeToFirstRange },
  // The player's level-up and its popup come with it (checked with the other popups).
  { at: 'PlantUpgrading06', shows: ['backHint'],
    next: (page) => touchUntilTutorial(page, named('backPlantUpgradingHide'), 'Map01') },
  { at: 'Map04', shows: ['balloonHintGroup', 'balloonHint'],
    next: (page) => touchUntilTutorial(page, named('balloonOffer'), 'Map05') },
  { at: 'Map05', shows: ['balloonSelectHint'],
    next: (page) => touchUntilTutorial(page, named('BalloonClicked', true), 'Map06') },
  { at: 'Map06', shows: ['plantBuildGroup', 'plantBuildHint'],
    next: (page) => touchUntilTutorial(page, groundAt(0, -6, 0), 'Map07') },
  { at: 'Map07', shows: ['shopBuyHint'],
    next: (page) => touchUntilTutorial(page, named('Purchase'), 'Map08') },
  { at: 'Map08', shows: ['upgradePlantEndHint'],
    next: (page) => touchUntilState(page, named('upgradePlantEndHint'), 'the first part to end',
                                    () => window.grove.dump().state.TutorialViewed) },
  // The battle part: an upgrade screen, then back to the map.
  { shows: [], next: async (page) => {
    await cameraSettled(page);
    await touchTo(page, plantAt(0), 'PlantUpgrading');
    await touchUntilState(page, named('backPlantUpgradingHide'), 'the tutorial at Battle01',
                          tutorialIs, { arg: 'Battle01' });
  } },
  { at: 'Battle01', shows: ['battleHintGroup', 'battleHint'],
    next: (page) => touchUntilState(page, named('BattleButton0'), 'the tutorial at Battle02',
                                    tutorialIs, { arg: 'Battle02' }) },
  { at: 'Battle02', shows: ['battleFightHint', 'battleConfirmPopup'],
    next: (page) => touchPopup(page, named('FightingConfirmClicked', true), 'battleConfirmPopup',
                               false) },
  // The battle is lost some 20 s later.
  { at: 'Battle03', shows: ['complain'], wait: 3,
    next: (page) => touchUntilState(page, named('loseConversation'), 'the second page',
                                    showsAll, { arg: ['explain'] }) },
  { at: 'Battle03', screen: 'Battle03-explain', shows: ['explain'],
    next: (page) => touchUntilState(page, named('loseConversation'), 'the tutorial at Battle04',
                                    tutorialIs, { arg: 'Battle04' }) },
  { at: 'Battle04', shows: ['finalConversation'],
    next: (page) => touchUntilState(page, named('finalConversation'), 'the tutorial\'s end',
                                    () => window.grove.dump().state.BattleTutorialViewed) },
];

async function checkTutorialHints(opened, size, report, faults) {
  const { page } = await newPhone(opened);
  await page.setViewportSize(size);
  await page.goto(url);
  await waitFor(page, 'the introduction',
                () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
  await skipIntro(page);
  for (const stop of hintStops) {
    if (stop.at) {
      await waitFor(page, 'the tutorial at ' + stop.at, tutorialIs, stop.at,
                    (stop.wait || 1) * waitLimit());
      await waitFor(page, stop.shows.join(', ') + ' on screen', showsAll, stop.shows);
      await checkShown(page, size, stop.screen || stop.at, stop.shows, report, faults);
    }
    await stop.next(page);
  }
}

// The screens, the popups and the tutorial's hints, each part on a phone of its own, closed
// after it: a part that fails is a fault of the table, and the parts after it still run.
async function checkParts(opened, size, report, faults) {
  for (const part of [checkPhone, checkPopups, checkTutorialHints]) {
    const mark = opened.length;
    try {
      await part(opened, size, report, faults);
    } catch (e) {
      faults.push(`${size.width}x${size.height} ${part.name}: ${e.message.split('\n')[0]}`);
    } finally {
      for (const c of opened.splice(mark)) {
        for (const e of c.groveErrors || [])
          faults.push(`${size.width}x${size.height} ${part.name}: console error: ${e}`);
        await c.close().catch(() => {});
      }
    }
  }
}

test('every control takes a finger and every text reads on a phone', async (opened) => {
  const faults = [];
  for (const size of [{ width: 360, height: 640 }, { width: 390, height: 844 }]) {
    const report = { controls: [], texts: [] };
    const tag = `${size.width}x${size.height}`;
    try {
      await checkParts(opened, size, report, faults);
    } finally {
      // Each table ends with its verdict: a reader sees at once whether every row passed.
      const verdict = (rows) => {
        const failing = rows.filter((r) => !/ ok$/.test(r)).length;
        return failing ? `${failing} rows fail\n` : 'every row ok\n';
      };
      fs.writeFileSync(path.join(artifacts, `controls-${tag}.txt`),
                       `${pad('screen', 16)} ${pad('control', 34)} ${pad('width', 7)} ` +
                       `${pad('height', 7)} (CSS px; at least ${minControlPx} on the smaller side, ` +
                       'not under the page\'s own buttons)\n' +
                       report.controls.join('\n') + '\n' + verdict(report.controls));
      fs.writeFileSync(path.join(artifacts, `texts-${tag}.txt`),
                       `${pad('screen', 16)} ${pad('text', 50)} ${pad('shows', 26)} ${pad('px', 6)} ` +
                       `${pad('contr', 6)} ${pad('outl', 5)} ${pad('on-out', 6)} ${pad('thru', 4)} ` +
                       `${pad('wraps', 5)} verdict\n` + report.texts.join('\n') + '\n' +
                       verdict(report.texts));
    }
  }
  // Every fault, those of no row too (a screen not reached, a text sought and not shown).
  fs.writeFileSync(path.join(artifacts, 'touch-faults.txt'),
                   faults.length ? faults.join('\n') + '\n' : 'none\n');
  check(faults.length === 0, `${faults.length} faults: ${faults.slice(0, 6).join(' | ')}` +
        ' (build/web-test/touch-faults.txt, controls-*.txt, texts-*.txt)');
});

// ---- A battle on a phone ----

// One finger from `from` to `to` (fractions of the canvas from its top left), as real touch
// events: a pan of the map.
async function swipe(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  const at = (f) => [{ x: r.x + f[0] * r.w, y: r.y + f[1] * r.h, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(from) });
  for (let i = 1; i <= 12; i++) {
    await page.waitForTimeout(30);
    const f = [from[0] + (to[0] - from[0]) * i / 12, from[1] + (to[1] - from[1]) * i / 12];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(f) });
  }
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// The level the battle from `island` needs, by the level table: its first row that opens the
// island after it.
function levelToOpen(island) {
  const rows = JSON.parse(fs.readFileSync(path.join(root, 'content', 'tables', 'Levels.json')));
  return Math.min(...Object.entries(rows).filter(([, r]) => r.Map_ID_open >= island + 1)
    .map(([level]) => Number(level)));
}

// The battle fought from island 1 on a phone of `size`, lost: its button says the level it
// needs, the camera goes to its shot, the defeat banner shows before the outcome and stays to
// the battle's end, and only then comes the interstitial; every text there reads.
async function checkBattle(opened, size, report, faults) {
  const { page } = await newPhone(opened);
  await page.setViewportSize(size);
  await page.goto(url);
  await waitFor(page, 'the introduction',
                () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
  await importDirect(page, savedGame([{ id: 1, level: 3, map: 1, x: 0, z: 0 }],
                                     { UnlockMap: 1, BattleTutorialInterstitialSkiped: true }));
  await cameraSettled(page);
  await swipe(page, [0.5, 0.3], [0.5, 0.6]);  // the finger down: on to island 1
  await cameraSettled(page, 1);
  const tag = `${size.width}x${size.height}`;
  const want = 'Lv ' + levelToOpen(1);
  const label = (await page.evaluate(() => window.grove.texts()))
    .find((t) => t.path.endsWith('BattleLevel1'));
  check(label && label.text === want, `${tag}: the battle button's label: ` + JSON.stringify(label));
  await checkScreen(page, size, 'battlebtn', report, faults);
  await touchUntilState(page, named('BattleButton1'), 'the battle confirmation',
                        () => window.grove.dump().popups.includes('battleConfirmPopup'));
  const start = await touchUntilState(page, named('FightingConfirmClicked', true), 'the battle',
                                      () => { const d = window.grove.dump(); return d.battle && d; });
  check(start.battle.index === 1 && start.battle.outcome === 'lost', JSON.stringify(start.battle));
  const shown = await waitFor(page, 'the defeat banner', () => {
    const d = window.grove.dump();
    return d.battle && d.battle.banner === 'defeatBanner' && d;
  });
  check(shown.battle.camera === 'BattleCamera1', 'the camera during the battle: ' + shown.battle.camera);
  check(shown.time - start.time < 15, `the banner ${(shown.time - start.time).toFixed(1)} s in`);
  await checkScreen(page, size, 'battle', report, faults);
  // The loss applied, the map back: the banner still up, no interstitial yet; then the
  // banner goes before the interstitial comes.
  const broken = (d) => d.battle && (d.battle.banner !== 'defeatBanner' || d.visible.includes('AdClose'));
  const outcome = await waitFor(page, 'the loss\'s outcome', () => {
    const d = window.grove.dump();
    return d.menu === 'mainMenu' && d;
  });
  check(outcome.battle && !broken(outcome), 'at the outcome: ' + JSON.stringify(outcome.battle));
  check(outcome.battle.camera === 'ScrollCamera', 'the view after the battle: ' + outcome.battle.camera);
  const end = await waitFor(page, 'the banner gone', () => {
    const d = window.grove.dump();
    const early = d.battle && (d.battle.banner !== 'defeatBanner' || d.visible.includes('AdClose'));
    return (!d.battle || early) && d;
  });
  check(!end.battle, 'the banner went, or an interstitial came, before its time: ' +
        JSON.stringify(end.battle));
  await waitFor(page, 'the interstitial after the loss', () => !!window.grove.rect('AdClose'));
}

test('a battle button says its level; a battle shows its island and how it went', async (opened) => {
  const faults = [];
  for (const size of [{ width: 360, height: 640 }, { width: 390, height: 844 }]) {
    const report = { controls: [], texts: [] };
    const tag = `${size.width}x${size.height}`;
    try {
      await checkBattle(opened, size, report, faults);
    } finally {
      fs.writeFileSync(path.join(artifacts, `battle-${tag}.txt`),
                       `${pad('screen', 10)} ${pad('control', 34)} ${pad('width', 7)} ` +
                       `${pad('height', 7)} verdict\n` + report.controls.join('\n') + '\n\n' +
                       `${pad('screen', 10)} ${pad('text', 50)} ${pad('shows', 26)} ${pad('px', 6)} ` +
                       `${pad('contr', 6)} ${pad('outl', 5)} ${pad('on-out', 6)} ${pad('thru', 4)} ` +
                       `${pad('wraps', 5)} verdict\n` + report.texts.join('\n') + '\n');
    }
    await opened.pop().close();
  }
  check(faults.length === 0, `${faults.length} faults: ${faults.slice(0, 6).join(' | ')}` +
        ' (build/web-test/battle-*.txt)');
});

// Runs one step on phones of its own, closed after it; a step passes only if no page of its
// phones logged a console error.
async function runStep({ name, body }) {
  const start = Date.now();
  const opened = [];
  try {
    await body(opened);
    const errors = opened.flatMap((c) => c.groveErrors || []);
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
    results.push({ name, ok: true });
    console.log(`PASS ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.message.split('\n')[0]} (${Date.now() - start} ms)`);
  } finally {
    for (const c of opened) await c.close().catch(() => {});
  }
}

async function main() {
  check(fs.existsSync(path.join(buildDir, 'index.html')),
        buildDir + '/index.html is missing (run `make web`)');
  fs.mkdirSync(artifacts, { recursive: true });
  url = await startServer(buildDir);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: chromiumPath, args });
  slowness = await measureSlowness();
  // GROVE_WEB_ONLY=REGEX runs only the steps whose names match (a before/after comparison).
  const only = process.env.GROVE_WEB_ONLY ? new RegExp(process.env.GROVE_WEB_ONLY) : null;
  for (const s of steps) if (!only || only.test(s.name)) await runStep(s);
}

let setupFailed = false;
main()
  .catch((e) => {
    setupFailed = true;
    console.log('FAIL setup: ' + e.message);
  })
  .finally(async () => {
    if (browser) await browser.close().catch(() => {});
    for (const server of servers) server.kill();
    try {
      fs.writeFileSync(path.join(artifacts, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
    } catch (e) {
      console.log('web: the figures could not be written: ' + e.message);
    }
    const passed = results.filter((r) => r.ok).length;
    const failed = results.length - passed + (setupFailed ? 1 : 0);
    console.log(`web: ${passed} passed, ${failed} failed`);
    process.exitCode = failed === 0 && results.length > 0 ? 0 : 1;
  });
