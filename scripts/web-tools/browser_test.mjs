// The browser test: build/web served on loopback, opened in headless Chromium on a phone-sized page.
//   node --experimental-websocket browser_test.mjs BUILD_WEB_FOLDER
// 1. the bot plays: the page reaches a level, the bot wins level 1, the picture is not blank;
// 2. a reload starts at the saved level with the saved coins;
// 3. touches: a tap starts the level, and the game hears each touch where the finger was;
// 4. a run with frames=N ends and the page's title says how;
// 5. web requests: remote values fetched from another origin, and a refused address named as such;
// 6. a second tab of the same browser says the game is open elsewhere and does not start;
// 7. the cross-promotion panel downloads a clip from a stand-in catalogue and plays it through the
//    page's <video> element into the game's picture;
// 8. by touch on the phone-sized page: the sound switch silences the page's audio output and brings
//    it back, the shop opens and leads back to the level, and a reload finds the progress and the
//    switch as they were. Buttons are found where a finger would press them by asking the game
//    (gravhand_query), then touched there.
import { serve } from './serve.mjs';
import { launchBrowser, openPage, pngColours } from './browser.mjs';
import fs from 'node:fs';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: browser_test.mjs BUILD_WEB_FOLDER');
  process.exit(2);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Generous: a slow 2-core machine draws on a software rasteriser.
const slow = 240000;
const results = [];
function check(name, ok, detail) {
  results.push({ name, ok });
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail ? ` (${detail})` : ''}`);
}

const server = await new Promise((resolve) => {
  const s = serve(folder, 0, (port) => resolve({ s, port }));
});
const base = `http://127.0.0.1:${server.port}/index.html`;
const browser = await launchBrowser();
let page;
try {
  page = await openPage(browser);
  const width = 390, height = 844, scale = 2;
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const prefs = () => page.evaluate(`(() => { try { return JSON.parse(FS.readFile('/data/gravhand/prefs.json', { encoding: 'utf8' })).entries
      .reduce((m, e) => { m[e.key] = e.int ?? e.float ?? e.string; return m; }, {}); } catch (e) { return null; } })()`);
  const synced = () => page.evaluate('!!(Module.gravhandSync && !Module.gravhandSync.running && !Module.gravhandSync.again)');

  // 1. The bot wins level 1.
  await page.navigate(`${base}?bot`);
  const level = await page.waitForConsole(/^LEVEL LOADED WITH/, slow);
  check('the page reaches a level', true, level.line.text);
  const won = await page.waitForConsole(/^\[BOT\] level (\d+) of \d+ .*: (won|failed)/, slow);
  check('the bot wins level 1', /^\[BOT\] level 1 of \d+ .*: won/.test(won.line.text), won.line.text);
  await page.waitForConsole(/^\[GAMEMANAGER\] SAVED/, slow);
  const shot = pngColours(await page.screenshot());
  check('the picture is not blank', shot.distinct > 200 && shot.share > 0.2,
    `${shot.width}x${shot.height}, ${shot.distinct} colours, ${(shot.share * 100).toFixed(0)}% off the commonest`);
  // What a reload should find: the progress once the browser's storage has it.
  let saved = null;
  for (let i = 0; i < 100; ++i) {
    saved = await prefs();
    if (saved && saved.levelIndex >= 1 && (await synced())) break;
    await sleep(100);
  }
  check('the progress is saved', saved && saved.levelIndex >= 1, JSON.stringify(saved));
  const errors = page.console.filter((l) => l.type === 'error' || l.type === 'exception' || l.type === 'warning');
  check('the bot run logs no warning or error', errors.length === 0, errors.slice(0, 3).map((l) => l.text).join(' | '));

  // 2. A reload starts at the saved level.
  await page.navigate(`${base}?bot`);
  await page.waitForConsole(/^LEVEL LOADED WITH/, slow);
  const reloaded = await prefs();
  check('a reload reads the saved progress', reloaded && reloaded.levelIndex === saved.levelIndex && reloaded.coins === saved.coins,
    `levelIndex ${reloaded?.levelIndex}, coins ${reloaded?.coins}`);
  const next = await page.waitForConsole(/^\[BOT\] level (\d+) of/, slow);
  const playedLevel = Number(/level (\d+) of/.exec(next.line.text)[1]);
  check('a reload starts at the saved level', playedLevel === saved.levelIndex + 1, next.line.text);

  // 3. Touches.
  await page.navigate(base);
  await page.waitForConsole(/^\[STATE ACTIVATOR\] ACTIVE: Start/, slow);
  await sleep(500);
  const touch = async (type, x, y) => page.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
  const from = page.console.length;
  await touch('touchStart', 195, 600);
  await sleep(200);
  await touch('touchMove', 200, 560);
  await sleep(200);
  await touch('touchEnd', 200, 560);
  const heard = await page.waitForConsole(/^TOUCH \(/, 30000, from);
  const [, gx, gy] = /^TOUCH \(([-\d.]+), ([-\d.]+)\)/.exec(heard.line.text).map(Number);
  // The game's pixels: the page's times its pixel ratio, counted from the bottom.
  const near = Math.abs(gx - 195 * scale) <= 2 && Math.abs(gy - (height - 600) * scale) <= 2;
  check('a touch arrives where the finger was', near, `${heard.line.text}, expected (${195 * scale}, ${(height - 600) * scale})`);
  const playing = await page.waitForConsole(/^\[STATE ACTIVATOR\] ACTIVE: Playing/, 30000, from);
  check('a tap starts the level', !!playing);

  // Where the game shows a button now, once it has stopped moving (a sliding panel is pressed where it
  // comes to rest); touched there as a finger would.
  const query = (name, argument) => page.evaluate(`Module.ccall('gravhand_query', 'string', ['string', 'string'], [${JSON.stringify(name)}, ${JSON.stringify(argument)}])`);
  const restingButton = async (what) => {
    let last = '';
    for (const end = Date.now() + 30000; Date.now() < end; await sleep(250)) {
      const at = await query('button', what);
      if (at && at === last) return at.split(' ').map(Number);
      last = at;
    }
    throw new Error(`no button ${what} resting on screen within 30 s`);
  };
  const tapButton = async (what) => {
    const [gx, gy] = await restingButton(what);
    const x = gx / scale, y = height - gy / scale;
    const from = page.console.length;
    await touch('touchStart', x, y);
    await sleep(150);
    await touch('touchEnd', x, y);
    return from;
  };

  // 4. The end of a run shows in the title.
  await page.navigate(`${base}?frames=20`);
  let title = '';
  for (let i = 0; i < slow / 200 && !title.startsWith('gravhand exit'); ++i) {
    await sleep(200);
    title = await page.evaluate('document.title');
  }
  check('a run of 20 frames ends with its status in the title', title === 'gravhand exit 0', title);

  // 5. Remote values from a stand-in on another port (so the answer must carry CORS headers).
  const remoteFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'gravhand-remote-'));
  fs.writeFileSync(path.join(remoteFolder, 'remote.json'), JSON.stringify({ int_timer: 45 }));
  const remote = await new Promise((resolve) => { const s = serve(remoteFolder, 0, (port) => resolve({ s, port })); });
  const environment = (address) => page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `window.gravhandEnvironment = { GRAVHAND_SETTING_REMOTE_CONFIG_ADDRESS: ${JSON.stringify(address)} };` });
  const first = await environment(`http://127.0.0.1:${remote.port}/remote.json`);
  await page.navigate(base);
  const value = await page.waitForConsole(/^REMOTE CONFIG int_timer: 45$/, slow).catch((e) => e);
  check('remote values arrive through the browser\'s fetch', !(value instanceof Error), value instanceof Error ? value.message : value.line.text);
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: first.identifier });
  remote.s.close();
  const closed = await environment(`http://127.0.0.1:${remote.port}/remote.json`);
  await page.navigate(base);
  const refused = await page.waitForConsole(/no values from the remote address/, slow).catch((e) => e);
  check('a refused address is reported as the desktop reports it', !(refused instanceof Error) && /Couldn't connect to server/.test(refused.line.text),
    refused instanceof Error ? refused.message : refused.line.text);
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: closed.identifier });
  fs.rmSync(remoteFolder, { recursive: true, force: true });

  // 6. A second tab.
  await page.navigate(base);
  await page.waitForConsole(/^LEVEL LOADED WITH/, slow);
  const second = await openPage(browser, base);
  const told = await second.waitForConsole(/already open in another tab/, 60000).catch((e) => e);
  const started = second.console.some((l) => /^LEVEL LOADED WITH/.test(l.text));
  check('a second tab says the game is open elsewhere and does not start', !(told instanceof Error) && !started,
    told instanceof Error ? told.message : told.line.text);
  await second.closeTab();
  await page.bringToFront();

  // 7. A promoted game's clip (H.264, which browsers play) from a stand-in catalogue.
  const promo = fs.mkdtempSync(path.join(os.tmpdir(), 'gravhand-promo-'));
  fs.mkdirSync(path.join(promo, 'crosspromo/mp4'), { recursive: true });
  const promoServer = await new Promise((resolve) => { const s = serve(promo, 0, (port) => resolve({ s, port })); });
  const promoBase = `http://127.0.0.1:${promoServer.port}`;
  const catalogue = fs.readFileSync(new URL('../../content/crosspromo/crosspromo.json', import.meta.url), 'utf8').replaceAll('{BASE}', promoBase);
  fs.writeFileSync(path.join(promo, 'crosspromo/crosspromo.json'), catalogue);
  const clip = path.join(promo, 'crosspromo/mp4/clip.mp4');
  execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=30:duration=3',
    '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-movflags', '+faststart', clip]);
  for (const game of Object.keys(JSON.parse(catalogue).games)) fs.copyFileSync(clip, path.join(promo, `crosspromo/mp4/${game}.mp4`));
  const promoEnvironment = await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `window.gravhandEnvironment = { GRAVHAND_SETTING_CROSS_PROMO_CATALOG_ADDRESS: '${promoBase}/crosspromo/crosspromo.json',
             GRAVHAND_SETTING_CROSS_PROMO_VIDEO_ADDRESS: '${promoBase}/crosspromo/mp4/' };` });
  // The panel shows on the start screen of the saved level, which waits for a tap.
  await page.navigate(base);
  const showing = await page.waitForConsole(/^\[CrossPromo\] showing /, slow).catch((e) => e);
  let clipShown = false;
  for (let i = 0; i < 100 && !clipShown && !(showing instanceof Error); ++i) {
    await sleep(100);
    clipShown = await page.evaluate(`typeof gravhandVideos !== 'undefined' && Object.values(gravhandVideos.open)
        .some((c) => !c.failed && c.video.readyState >= 2 && c.video.currentTime > 0 && c.canvas !== null)`);
  }
  const videoProblems = page.console.filter((l) => /\[VIDEO\]|does not play/.test(l.text));
  const clips = await page.evaluate(`typeof gravhandVideos === 'undefined' ? 'no video bridge' : JSON.stringify(Object.values(gravhandVideos.open)
      .map((c) => ({ failed: c.failed, readyState: c.video.readyState, time: c.video.currentTime, copied: c.canvas !== null })))`);
  check('a promoted clip plays through the page\'s video element', clipShown && videoProblems.length === 0,
    showing instanceof Error ? showing.message : `${showing.line.text}; clips ${clips}; ${videoProblems.map((l) => l.text).join(' | ') || 'no video problem'}`);
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: promoEnvironment.identifier });
  promoServer.s.close();
  fs.rmSync(promo, { recursive: true, force: true });

  // 8. The sound switch, the shop and back, and a reload, all by touch. What the page sends to its
  // audio output passes through an analyser as well, whose loudest sample is read.
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      const connect = AudioNode.prototype.connect;
      AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode && !window.gravhandOutput) {
          window.gravhandOutput = this.context.createAnalyser();
          window.gravhandOutput.fftSize = 2048;
          connect.call(this, window.gravhandOutput);
        }
        return connect.call(this, target, ...rest);
      };
    })();` });
  const loudest = async (ms) => {
    let peak = 0;
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
      peak = Math.max(peak, await page.evaluate(`(() => { if (!window.gravhandOutput) return 0;
          const a = new Float32Array(2048); window.gravhandOutput.getFloatTimeDomainData(a);
          return a.reduce((m, v) => Math.max(m, Math.abs(v)), 0); })()`));
    }
    return peak;
  };
  await page.navigate(base);
  await page.waitForConsole(/^\[STATE ACTIVATOR\] ACTIVE: Start/, slow);
  const before = await loudest(1500);
  let at = await tapButton('GearButton');
  at = await tapButton('SettingsMenu.toggleSound');
  await page.waitForConsole(/^Sound:False$/, 30000, at);
  await sleep(300); // what was already queued for the output
  const silenced = await loudest(1500);
  at = await tapButton('SettingsMenu.toggleSound');
  await page.waitForConsole(/^Sound:True$/, 30000, at);
  const restored = await loudest(1500);
  check('the sound switch silences the page\'s audio output and brings it back', before > 0.01 && silenced === 0 && restored > 0.01,
    `loudest sample ${before.toFixed(3)} on, ${silenced.toFixed(3)} off, ${restored.toFixed(3)} on again`);
  await tapButton('GearButton');
  const progress = await prefs();
  // The shop is open when its way back rests on screen; back, the level's start screen shows again.
  await tapButton('OpenShop');
  at = await tapButton('ShopScene.GoBack').catch((e) => e);
  const back = at instanceof Error ? at : await page.waitForConsole(/^\[STATE ACTIVATOR\] ACTIVE: Start/, slow, at).catch((e) => e);
  check('the shop opens by touch and leads back to the level', !(back instanceof Error), back instanceof Error ? back.message : back.line.text);
  for (let i = 0; i < 100 && !(await synced()); ++i) await sleep(100);
  await page.navigate(base);
  await page.waitForConsole(/^\[STATE ACTIVATOR\] ACTIVE: Start/, slow);
  const after = await prefs();
  check('a reload after the shop finds the progress and the sound switch', after && after.levelIndex === progress.levelIndex &&
    after.coins === progress.coins && after.sound === 1, `before ${JSON.stringify(progress)}, after ${JSON.stringify(after)}`);
  const phoneErrors = page.console.filter((l) => l.type === 'error' || l.type === 'exception');
  check('the touch run logs no error', phoneErrors.length === 0, phoneErrors.slice(0, 3).map((l) => l.text).join(' | '));
} catch (e) {
  check('the browser test runs to its end', false, e.message);
} finally {
  if (page) page.close();
  await browser.close();
  server.s.close();
}
const failed = results.filter((r) => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
