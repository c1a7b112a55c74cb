// The browser build beside the desktop build on the same scenes at the same size, both drawn by the same
// software rasteriser: Mesa's llvmpipe, the desktop offscreen through EGL and headless Chromium through
// its GL-over-EGL backend (the page's WebGL 2 on the same driver), with the same LP_NUM_THREADS. Each
// run is the game's own --stats at render scale 1: the work of a frame from the event pump to a finished
// picture (glFinish after the swap in both), summed up each second as median and p95; a scene's figure
// is the median of its seconds. Also printed: the .wasm size, the .data size (without the CJK font's own
// package) and the time from opening the page to its first drawn frame (the first scene's with an empty
// browser cache, then the others').
//
//   node --experimental-websocket bench/browser_frames.mjs [--desktop PROGRAM] [--web BUILD_WEB]
//        [--seconds N] [--threads N|all] [--rasteriser llvmpipe|swiftshader]
// --rasteriser swiftshader draws the page with Chromium's own rasteriser instead (as the browser test
// does), against llvmpipe on the desktop: not the same rasteriser, so its ratio says little.
// bench_frames runs this at its end when the browser build exists.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../scripts/web-tools/serve.mjs';
import { launchBrowser, openPage } from '../scripts/web-tools/browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const desktop = arg('--desktop', path.join(root, 'build/release-check/gravhand'));
const web = arg('--web', path.join(root, 'build/web'));
const seconds = Number(arg('--seconds', '8'));
const threads = arg('--threads', '2');
const rasteriser = arg('--rasteriser', 'llvmpipe');
for (const [what, file] of [['desktop program', desktop], ['browser build', path.join(web, 'gravhand.wasm')]]) {
  if (!fs.existsSync(file)) {
    console.error(`browser_frames: no ${what} at ${file}`);
    process.exit(2);
  }
}
if (!(seconds >= 3) || !['llvmpipe', 'swiftshader'].includes(rasteriser) || !(threads === 'all' || Number(threads) >= 1)) {
  console.error('usage: browser_frames.mjs [--desktop PROGRAM] [--web BUILD_WEB] [--seconds N>=3] [--threads N|all] [--rasteriser llvmpipe|swiftshader]');
  process.exit(2);
}
// llvmpipe reads its thread count when a context is made: the desktop program and the browser's GPU
// process both get it from here.
const env = { ...process.env };
delete env.LP_NUM_THREADS;
if (threads !== 'all') env.LP_NUM_THREADS = threads;

const width = 720, height = 1280;
// The scenes: the first level as it opens, the bot playing from level 1 (throws, ragdolls, the win),
// and a later level's start.
const scenes = [
  { name: 'level 1, start screen', options: [['level', '0']] },
  { name: 'bot playing from level 1', options: [['autoplay']] },
  { name: 'level 10, start screen', options: [['level', '9']] },
];
const common = [['stats'], ['no-pacing'], ['render-scale', '1']];

const statsLine = /^\[STATS\] (\d+) frames, frame median ([\d.]+) ms, p95 ([\d.]+) ms/;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
};
// The first two seconds hold the start-up (loading, first uploads): left out.
function summarise(lines) {
  const seen = lines.map((l) => statsLine.exec(l)).filter(Boolean).slice(2);
  return { median: median(seen.map((m) => Number(m[2]))), p95: median(seen.map((m) => Number(m[3]))), seconds: seen.length };
}

function runDesktop(scene) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'gravhand-bench-'));
  const args = ['--size', `${width}x${height}`, '--data-dir', data];
  for (const [name, value] of [...scene.options, ...common]) args.push(`--${name}`, ...(value === undefined ? [] : [value]));
  return new Promise((resolve) => {
    const child = spawn(desktop, args, { env: { ...env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', () => {});
    const stop = setTimeout(() => child.kill('SIGTERM'), (seconds + 3) * 1000);
    child.on('exit', () => {
      clearTimeout(stop);
      fs.rmSync(data, { recursive: true, force: true });
      resolve(summarise(out.split('\n')));
    });
  });
}

async function runBrowser(browser, base, scene) {
  const page = await openPage(browser);
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
  const query = [...scene.options, ...common].map(([name, value]) => (value === undefined ? name : `${name}=${value}`));
  await page.navigate(`${base}?${query.join('&')}`);
  let opened = null;
  for (let i = 0; i < 600 && opened === null; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    opened = await page.evaluate('Module.firstFrameMs || null');
  }
  const renderer = await page.evaluate(`(() => { const gl = document.querySelector('canvas').getContext('webgl2');
      const e = gl && gl.getExtension('WEBGL_debug_renderer_info'); return e ? gl.getParameter(e.UNMASKED_RENDERER_WEBGL) : 'unknown'; })()`);
  await new Promise((r) => setTimeout(r, (seconds + 1) * 1000));
  const result = summarise(page.console.map((l) => l.text));
  result.firstFrameMs = opened;
  result.renderer = renderer;
  await page.closeTab();
  return result;
}

const fmt = (x, width = 0) => (Number.isFinite(x) ? x.toFixed(2) : '-').padStart(width);
const server = await new Promise((resolve) => { const s = serve(web, 0, (port) => resolve({ s, port })); });
const browser = await launchBrowser({ width, height, rasteriser, env });
try {
  const mb = (file) => (fs.statSync(path.join(web, file)).size / 1048576).toFixed(2);
  console.log(`browser build: gravhand.wasm ${mb('gravhand.wasm')} MB (goal 8), gravhand.data ${mb('gravhand.data')} MB without the CJK font ` +
    `(goal 5; gravhand-cjk.data ${mb('gravhand-cjk.data')} MB, fetched only for Japanese, Korean and Chinese)`);
  const rows = [];
  for (const scene of scenes) rows.push({ scene, d: await runDesktop(scene), b: await runBrowser(browser, `http://127.0.0.1:${server.port}/index.html`, scene) });
  const renderers = [...new Set(rows.map((r) => r.b.renderer))].join('; ');
  console.log(`frame time at ${width}x${height}, render scale 1, ${seconds} s a scene, LP_NUM_THREADS=${threads === 'all' ? '(all cores)' : threads}, load average ${os.loadavg()[0].toFixed(1)}`);
  console.log(`  desktop: ${path.relative(process.cwd(), desktop) || desktop}, offscreen (EGL); browser: headless Chromium, WebGL 2 on ${renderers}`);
  if (rasteriser === 'llvmpipe' && !/llvmpipe/.test(renderers)) console.log('  the page is NOT on llvmpipe: the two columns are not on the same rasteriser');
  console.log('scene                          desktop median / p95 ms    browser median / p95 ms    browser/desktop median / p95    page open to first frame');
  for (const { scene, d, b } of rows) {
    console.log(`${scene.name.padEnd(30)} ${fmt(d.median, 8)} / ${fmt(d.p95).padEnd(15)} ${fmt(b.median, 8)} / ${fmt(b.p95).padEnd(15)} ` +
      `${fmt(b.median / d.median, 8)} / ${fmt(b.p95 / d.p95).padEnd(20)} ${b.firstFrameMs ? `${(b.firstFrameMs / 1000).toFixed(2)} s` : '-'}`);
  }
  const worst = (key) => Math.max(...rows.map((r) => r.b[key] / r.d[key]));
  console.log(`browser frame ratio: median ${fmt(worst('median'))}, p95 ${fmt(worst('p95'))} (the worst scene's browser time over the desktop's; goal 1.3)`);
  console.log(`page open to first frame: ${rows[0].b.firstFrameMs ? (rows[0].b.firstFrameMs / 1000).toFixed(2) : '-'} s with an empty cache (goal 3 s)`);
} finally {
  await browser.close();
  server.s.close();
}
