// The browser build in a phone's shape (390 x 844 CSS px, pixel ratio 3, touch), in the
// system's Chromium through playwright-core, served by the project's own server: it loads
// without a console error, a touch skips the introduction, a touch on btnUpgrade makes the
// free upgrade, the settings export and import the save, a new game's introduction imports
// the exported one, and a page hidden then reloaded at once keeps the last change.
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
const waitLimitMs = 30000;  // any one wait; software GL on a slow machine

const results = [];
const figures = {};  // measured figures, written to ARTIFACT_DIR/figures.json
const servers = [];
let browser = null;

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

// Polls `probe` in the page until it gives a truthy value; bounded.
async function waitFor(page, what, probe, arg) {
  const end = Date.now() + waitLimitMs;
  for (;;) {
    // A page being replaced by a reload has no context to ask: ask again.
    const value = await page.evaluate(probe, arg).catch((e) => {
      if (!/context was destroyed|navigat/i.test(e.message)) throw e;
      return null;
    });
    if (value) return value;
    if (Date.now() > end) {
      const d = await page.evaluate(() => window.grove && window.grove.dump());
      throw new Error('timed out waiting for ' + what + (d && d.state ? ` (tutorial ${d.tutorial},` +
                      ` menu ${d.menu}, popups ${d.popups}, visible ${d.visible})` : ''));
    }
    await page.waitForTimeout(100);
  }
}

// The new page's state after a reload (the old page, marked, may still answer for a moment).
function reloaded(page) {
  return waitFor(page, 'the game state after the reload', () => {
    if (window.groveOldPage || !window.grove) return null;
    const d = window.grove.dump();
    return d && d.state && d;
  });
}

const dumpOf = (page) => page.evaluate(() => window.grove.dump());

// A real touch at the centre of the named object, as a finger would make it.
async function touch(page, name) {
  const r = await waitFor(page, name + ' on screen', (n) => window.grove.rect(n), name);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// A touch at a fraction of the canvas, from its bottom left (as the scripts' tap_at).
async function touchAt(page, fx, fy) {
  const c = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  await page.touchscreen.tap(c.x + fx * c.w, c.y + (1 - fy) * c.h);
}

async function touchPoint(page, what, probe, arg) {
  const p = await waitFor(page, what, probe, arg);
  await page.touchscreen.tap(p.x, p.y);
}

// Touches `name` until the tutorial reaches `state` (a player taps again when a control was
// not ready yet); bounded.
const FIRST_PART = ['Intro', 'PlantUpgrading01', 'PlantUpgrading02', 'PlantUpgrading03',
                    'PlantUpgrading05', 'PlantUpgrading06', 'Map01', 'Map04', 'Map05', 'Map06',
                    'Map07', 'Map08'];

async function touchUntil(page, name, state) {
  const there = async () => {
    const now = await page.evaluate(() => window.grove.dump().tutorial);
    return FIRST_PART.indexOf(now) >= FIRST_PART.indexOf(state);
  };
  for (let i = 0; i < 10 && !(await there()); i++) {
    await touch(page, name);
    const end = Date.now() + 1500;
    while (Date.now() < end && !(await there())) await page.waitForTimeout(100);
  }
  await tutorialAt(page, state);
}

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

// Touches the named object until the page element shows (bounded).
async function touchUntilShown(page, name, selector) {
  const shown = () => page.evaluate((sel) => {
    const e = document.querySelector(sel);
    return !!e && !e.classList.contains('hidden');
  }, selector);
  for (let i = 0; i < 5 && !(await shown()); i++) {
    await touch(page, name);
    const end = Date.now() + 1500;
    while (Date.now() < end && !(await shown())) await page.waitForTimeout(100);
  }
  check(await shown(), selector + ' did not show after touching ' + name);
}

// Waits until the page's own save buttons show as `want` says ({intro, settings}: the new
// game's import and the settings' pair).
const saveButtonsAre = (page, what, want) => waitFor(page, what, (w) => {
  const on = (id) => !document.getElementById(id).classList.contains('hidden');
  return on('intro-import') === w.intro && on('save-tools') === w.settings;
}, want);

// Picks a file in the page's import (the settings' one unless `button` says), as the player
// would; resolves with the page's notice.
async function importFile(page, name, text, button = '#save-import') {
  await page.evaluate(() => {
    const n = document.getElementById('notice');
    n.textContent = '';
    n.classList.add('hidden');
  });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
                                       tapElement(page, button)]);
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text, 'latin1') });
  return waitFor(page, 'the notice for ' + name, () => {
    const n = document.getElementById('notice');
    return !n.classList.contains('hidden') && n.textContent;
  });
}

// A returning player with 100 plants spread over the five islands, as the render bench's
// BM_RenderMapFrame/100 places them (bench/BenchGame.h, SpotOf).
function hundredPlantSave() {
  const s = {
    Money: 1000, Level: 1, Exp: 0, UnlockMap: 4, UnlockTheme: 0, TutorialViewed: true,
    BattleTutorialViewed: true, BattleTutorialInterstitialSkiped: false, _musicSetting: true,
    _soundSetting: true, _vibrationSetting: true, plantsPosition: [], plantsRotation: [],
    plantsMap: [], plantsID: [], plantsInstanceID: [], plantsLevel: [], plantsLevelRange: [],
  };
  for (let i = 0; i < 100; i++) {
    const cell = Math.floor(i / 40) % 25;
    s.plantsPosition.push({ x: 3 * ((cell % 5) - 2), y: 0, z: 3 * (Math.floor(cell / 5) - 2) });
    s.plantsRotation.push({ x: 0, y: 0, z: 0, w: 1 });
    s.plantsMap.push(Math.floor(i / 8) % 5);
    s.plantsID.push(1 + (i % 8));
    s.plantsInstanceID.push(0);
    s.plantsLevel.push(0);
    s.plantsLevelRange.push(0);
  }
  return JSON.stringify(s);
}

// How many taps to make before each upgrade of the free Oak from level 1 to 10, by the shipped
// plant table (tests/e2e/tutorial_test.py works it out the same way); the income on top only
// leaves spare money.
function tapsBeforeUpgrades(startMoney = 1000) {
  const rows = JSON.parse(fs.readFileSync(path.join(root, 'content', 'tables', 'Plants.json')))['1'].data;
  let money = startMoney;
  const out = [];
  for (let level = 1; level < 10; level++) {
    const cost = rows[level].UpgradeCost, tap = rows[level].M_Tap;
    const taps = money > cost ? 0 : Math.floor((cost - money) / tap) + 1;
    money += taps * tap - cost;
    out.push(taps);
  }
  return out;
}

const tutorialAt = (page, state) =>
  waitFor(page, 'the tutorial at ' + state, (s) => window.grove.dump().tutorial === s, state);

// The rest of the tutorial's first part by touch (tests/e2e/tutorial_test.py's steps): the
// game is then kept across reloads.
async function playFirstPart(page) {
  const tapScreen = () => touchAt(page, 0.5, 0.6);  // over the plant, clear of the controls
  await tutorialAt(page, 'PlantUpgrading03');
  await tapScreen();
  await tutorialAt(page, 'PlantUpgrading05');
  await page.waitForTimeout(300);
  for (const taps of tapsBeforeUpgrades()) {
    for (let t = 0; t < taps; t++) await tapScreen();
    await touch(page, 'btnUpgrade');
    await page.waitForTimeout(200);
  }
  await page.waitForTimeout(6000);  // the level-up popup closes, the back button shows
  await touchUntil(page, 'backPlantUpgradingHide', 'Map01');
  await tutorialAt(page, 'Map04');
  await touchUntil(page, 'balloonOffer', 'Map05');  // it is still flying in
  await page.waitForTimeout(500);
  await touchUntil(page, 'BalloonClicked', 'Map06');
  await page.waitForTimeout(5500);  // the reward popup closes by itself
  await touchPoint(page, 'an empty tile', () => window.grove.groundPoint(0, -6, 0));
  await tutorialAt(page, 'Map07');
  await page.waitForTimeout(1500);
  await touchUntil(page, 'Purchase', 'Map08');
  await page.waitForTimeout(2500);
  await touch(page, 'upgradePlantEndHint');
  await waitFor(page, 'the first part to end', () => window.grove.dump().state.TutorialViewed);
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

async function step(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.message}`);
    throw e;
  }
}

async function main() {
  check(fs.existsSync(path.join(buildDir, 'index.html')),
        buildDir + '/index.html is missing (run `make web`)');
  fs.mkdirSync(artifacts, { recursive: true });
  const url = await startServer(buildDir);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: chromiumPath, args });
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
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
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));

  let upgraded = null;
  let exportedSave = null;  // the file the settings' export downloads
  await step('the page loads with no console error', async () => {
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
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('a touch skips the introduction, and the sound starts with it', async () => {
    await page.waitForTimeout(300);
    const before = await page.evaluate(() => window.grove.audioState());
    check(before === 'suspended', 'the sound before the first touch: ' + before);
    await saveButtonsAre(page, 'the introduction\'s import alone', { intro: true, settings: false });
    await touch(page, 'introCutscene');
    await waitFor(page, 'the introduction to end',
                  () => window.grove.dump().tutorial !== 'Intro');
    await saveButtonsAre(page, 'the introduction\'s import gone', { intro: false, settings: false });
    await waitFor(page, 'the sound to start', () => window.grove.audioState() === 'running');
  });

  await step('a touch on btnUpgrade makes the free upgrade', async () => {
    const before = await dumpOf(page);
    await touch(page, 'btnUpgrade');
    upgraded = await waitFor(page, 'the upgrade', (level) => {
      const d = window.grove.dump();
      return d.state.plantsLevel.length > 0 && d.state.plantsLevel[0] > level && d;
    }, before.state.plantsLevel.length ? before.state.plantsLevel[0] : 0);
    check(upgraded.state.Money >= before.state.Money, 'the upgrade was not free: ' +
          before.state.Money + ' -> ' + upgraded.state.Money);
    const vibrations = await page.evaluate(() => window.groveVibrations);
    check(vibrations.length > 0 && vibrations.every((p) => Array.isArray(p) && p.length > 0),
          'the upgrade did not vibrate: ' + JSON.stringify(vibrations));
    await page.waitForTimeout(1000);
    const png = await page.screenshot({ path: path.join(artifacts, 'upgrade-screen.png'), scale: 'css' });
    const colours = await countColours(page, png);
    check(colours > 50, 'the upgrade screen looks blank (' + colours + ' colours)');
  });

  await step('the tutorial\'s first part by touch, and a reload restores it', async () => {
    await playFirstPart(page);
    await page.waitForTimeout(3500);  // past the save interval
    const before = await dumpOf(page);
    await page.evaluate(() => { window.groveOldPage = true; });
    await page.reload();
    const back = await reloaded(page);
    check(back.state.TutorialViewed, 'the finished first part came back unfinished');
    check(JSON.stringify(back.state.plantsLevel) === JSON.stringify(before.state.plantsLevel),
          'plant levels ' + JSON.stringify(before.state.plantsLevel) + ' came back as ' +
          JSON.stringify(back.state.plantsLevel));
    check(back.state.Level === before.state.Level, 'the player level did not come back');
  });

  await step('the settings export the save; a bad file is refused; a good one restores', async () => {
    await touchUntilShown(page, 'SettingClicked', '#save-tools');
    await page.waitForTimeout(500);  // the menu's opening motion
    await page.screenshot({ path: path.join(artifacts, 'settings.png'), scale: 'css' });
    // Export: the download is the save of this moment.
    const now = await dumpOf(page);
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          tapElement(page, '#save-export')]);
    exportedSave = fs.readFileSync(await download.path(), 'latin1');
    const exported = JSON.parse(exportedSave);
    check(download.suggestedFilename() === 'grove-isles-save.json', download.suggestedFilename());
    check(exported.TutorialViewed === true && exported.Level === now.state.Level &&
          JSON.stringify(exported.plantsLevel) === JSON.stringify(now.state.plantsLevel),
          'the exported save is not the game: ' + JSON.stringify(exported).slice(0, 200));
    // Bad files: each refused with a message, the game and its save as they were.
    const bad = [
      ['broken.json', '{"Money": 12, "Level": '],
      ['wrong-type.json', '{"Money": "a lot"}'],
      ['empty.json', ''],
      ['picture.png', '\x89PNG\r\n\x1a\n\0\0\0\rIHDR'],
    ];
    for (const [name, text] of bad) {
      const before = await dumpOf(page);
      const notice = await importFile(page, name, text);
      check(/not imported/.test(notice) && /unchanged/.test(notice), name + ': ' + notice);
      const after = await dumpOf(page);
      check(after.frame > before.frame && after.state.Level === before.state.Level &&
            JSON.stringify(after.state.plantsLevel) === JSON.stringify(before.state.plantsLevel) &&
            after.menu === 'settingMenu', name + ' changed the game');
    }
    // A good file: the game goes on from it, and a reload finds it.
    const notice = await importFile(page, 'grove-isles-save.json', hundredPlantSave());
    check(/imported/.test(notice) && !/not imported/.test(notice), 'the good save: ' + notice);
    const restored = await waitFor(page, 'the imported game', () => {
      const d = window.grove.dump();
      return d && d.state && d.state.plantsLevel.length === 100 && d.menu === 'mainMenu' && d;
    });
    check(restored.state.UnlockMap === 4 && restored.state.Money >= 1000, 'the imported state: ' +
          restored.state.UnlockMap + ', ' + restored.state.Money);
    check(await page.evaluate(() => document.getElementById('save-tools').classList.contains('hidden')),
          'the save buttons stayed on the map');
    await page.waitForTimeout(500);
    await page.evaluate(() => { window.groveOldPage = true; });
    await page.reload();
    const back = await reloaded(page);
    check(back.state.plantsLevel.length === 100, 'the reload found ' + back.state.plantsLevel.length +
          ' plants, not the imported 100');
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('a new game\'s introduction imports that export; a bad file is refused', async () => {
    // Another phone (a storage of its own), its first visit.
    const phone = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
    });
    try {
      const fresh = await phone.newPage();
      fresh.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      fresh.on('pageerror', (e) => errors.push(String(e)));
      await fresh.goto(url);
      await waitFor(fresh, 'the introduction',
                    () => { const d = window.grove.dump(); return d && d.tutorial === 'Intro'; });
      await saveButtonsAre(fresh, 'the introduction\'s import alone', { intro: true, settings: false });
      const start = Date.now();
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
      const notice = await importFile(fresh, 'grove-isles-save.json', exportedSave, '#intro-import');
      check(/imported/.test(notice) && !/not imported/.test(notice), 'the good save: ' + notice);
      console.log(`     both files picked and read ${Date.now() - start} ms into the introduction`);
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
      await fresh.waitForTimeout(500);
      await fresh.evaluate(() => { window.groveOldPage = true; });
      await fresh.reload();
      const back = await reloaded(fresh);
      check(isExported(back), 'the reload found another game: tutorial ' + back.tutorial);
      await fresh.waitForTimeout(500);
      await saveButtonsAre(fresh, 'no import for a returning player', { intro: false, settings: false });
    } finally {
      await phone.close();
    }
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('the map with 100 plants: draw time at 540 x 960 pixels', async () => {
    await page.setViewportSize({ width: 270, height: 480 });  // 540 x 960 at the page's ratio 2
    await waitFor(page, 'the canvas at 540 x 960', () => {
      const c = document.getElementById('canvas');
      return c.width === 540 && c.height === 960 && window.grove.measureDraw(1).width === 540;
    });
    await page.waitForTimeout(1500);  // the camera settles
    const draw = await page.evaluate(() => window.grove.measureDraw(60));
    await page.setViewportSize({ width: 390, height: 844 });
    figures.browserDrawMs100 = draw.ms;
    console.log(`     browser: one draw of the map with 100 plants ${draw.ms.toFixed(2)} ms at ` +
                `${draw.width} x ${draw.height}`);
    await page.waitForTimeout(1000);
  });

  await step('a second tab of the same game says so and does not start', async () => {
    const second = await context.newPage();
    try {
      await second.goto(url);
      await waitFor(second, 'the second tab\'s message', () => {
        const e = document.getElementById('elsewhere');
        return window.groveElsewhere && e && !e.classList.contains('hidden') && e.textContent;
      });
      await second.waitForTimeout(1500);
      const state = await second.evaluate(() => ({
        ran: !!(window.Module && Module.calledRun), dump: window.grove.dump(),
        text: document.getElementById('elsewhere').innerText,
      }));
      check(!state.ran && state.dump === null, 'the second tab started the game');
      check(/open in another tab/.test(state.text), 'the message: ' + state.text);
      await second.screenshot({ path: path.join(artifacts, 'second-tab.png'), scale: 'css' });
    } finally {
      await second.close();
    }
    const frame = (await dumpOf(page)).frame;
    await waitFor(page, 'the first tab going on', (f) => window.grove.dump().frame > f + 5, frame);
  });

  await step('a hidden page runs no frames and saves; shown again it goes on', async () => {
    const before = await dumpOf(page);
    await setHidden(page, true);
    const hidden = await dumpOf(page);
    await page.waitForTimeout(600);
    const later = await dumpOf(page);
    check(hidden.save.written > before.save.written, 'hiding the page did not save');
    check(later.frame === hidden.frame, 'frames ran while hidden: ' + hidden.frame + ' -> ' + later.frame);
    await setHidden(page, false);
    await waitFor(page, 'frames again', (f) => window.grove.dump().frame > f + 5, later.frame);
  });

  await step('hidden, then reloaded at once, the page keeps the last change', async () => {
    // The last change: an upgrade of the first plant, less than a save interval before.
    await page.waitForTimeout(1000);
    await touchPoint(page, 'the first plant', () => window.grove.plantPoint(0));
    const before = await dumpOf(page);
    await touch(page, 'btnUpgrade');
    await waitFor(page, 'the upgrade', (level) => window.grove.dump().state.plantsLevel[0] > level,
                  before.state.plantsLevel[0]);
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
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('a two-finger pinch on the map zooms in', async () => {
    const spread = () => page.evaluate(() => {
      const a = window.grove.groundPoint(0, -3, 0), b = window.grove.groundPoint(0, 3, 0);
      return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : null;
    });
    await page.waitForTimeout(2000);  // the camera settles after the reload
    const before = await spread();
    check(before, 'the first island is not on screen');
    await pinchOut(page);
    await page.waitForTimeout(1500);
    const after = await spread();
    check(after && after > before * 1.1, 'the zoom did not change: ' + before + ' -> ' + after);
    await page.screenshot({ path: path.join(artifacts, 'map.png'), scale: 'css' });
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('after the first visit the game starts with no network', async () => {
    const names = await offlineCaches(page);
    check(names.length === 1, 'offline caches: ' + JSON.stringify(names));
    const before = await dumpOf(page);
    await context.setOffline(true);
    try {
      await page.evaluate(() => { window.groveOldPage = true; });
      await page.reload();
      const back = await reloaded(page);
      check(back.state.plantsLevel.length === before.state.plantsLevel.length,
            'the game offline is not the game: ' + back.state.plantsLevel.length + ' plants');
    } finally {
      await context.setOffline(false);
    }
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('a second tab takes over once the first is closed', async () => {
    const before = await dumpOf(page);
    const second = await context.newPage();
    second.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await second.goto(url);
    await waitFor(second, 'the second tab\'s message', () => window.groveElsewhere === true);
    await page.close();
    const taken = await waitFor(second, 'the game in the second tab', () => {
      const d = window.grove && window.grove.dump();
      return !window.groveElsewhere && d && d.state && d;
    });
    check(taken.state.plantsLevel.length === before.state.plantsLevel.length,
          'the second tab has another game: ' + taken.state.plantsLevel.length + ' plants');
    check(errors.length === 0, 'console errors: ' + errors.join(' | '));
  });

  await step('a browser without Web Locks starts the game as before', async () => {
    const bare = await browser.newContext({ viewport: { width: 390, height: 844 } });
    try {
      await bare.addInitScript(() => { delete Navigator.prototype.locks; });
      const p = await bare.newPage();
      await p.goto(url);
      await waitFor(p, 'the game without Web Locks', () => {
        const d = !navigator.locks && window.grove.dump();
        return d && d.state && !window.groveElsewhere;
      });
    } finally {
      await bare.close();
    }
  });

  await step('a new build replaces the offline copy on the next visit', async () => {
    // A copy of the build served on its own (another origin), then changed as a new build is.
    const copy = fs.mkdtempSync(path.join(require('os').tmpdir(), 'grove-web-'));
    try {
      for (const name of fs.readdirSync(buildDir))
        fs.copyFileSync(path.join(buildDir, name), path.join(copy, name));
      const copyUrl = await startServer(copy);
      const visitor = await browser.newContext({ viewport: { width: 390, height: 844 } });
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
      await visitor.close();
    } finally {
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });
}

// The names of this origin's offline caches, once its service worker is in control.
async function offlineCaches(page) {
  await waitFor(page, 'the service worker in control',
                () => navigator.serviceWorker && navigator.serviceWorker.controller !== null);
  return page.evaluate(async () =>
    (await caches.keys()).filter((n) => n.startsWith('grove-isles-')));
}

main()
  .catch((e) => { if (!results.some((r) => !r.ok)) console.log('FAIL setup: ' + e.message); })
  .finally(async () => {
    if (browser) await browser.close().catch(() => {});
    for (const server of servers) server.kill();
    try {
      fs.writeFileSync(path.join(artifacts, 'figures.json'), JSON.stringify(figures, null, 1) + '\n');
    } catch (e) {
      console.log('web: the figures could not be written: ' + e.message);
    }
    const passed = results.filter((r) => r.ok).length;
    const failed = results.length - passed + (results.length === 0 ? 1 : 0);
    console.log(`web: ${passed} passed, ${failed} failed`);
    process.exitCode = failed === 0 && passed === 15 ? 0 : 1;
  });
