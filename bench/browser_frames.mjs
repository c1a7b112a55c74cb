// The browser build beside the desktop build on the same scenes at the same size, both drawn by a
// software rasteriser (the desktop with Mesa's llvmpipe offscreen, the page with Chromium's SwiftShader:
// the machine has no GPU). Each run is the game's own --stats: the work of a frame from the event pump
// to a finished picture, summed up each second as median and p95; a scene's figure is the median of
// its seconds. Also printed: the .wasm size, the .data size (without the CJK font's own package) and the
// time from opening the page to its first drawn frame.
//
//   node --experimental-websocket bench/browser_frames.mjs [--desktop PROGRAM] [--web BUILD_WEB] [--seconds N]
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
const width = 720, height = 1280;
// The scenes: the first level as it opens, and the bot playing from level 1 (throws, ragdolls, the win).
const scenes = [
  { name: 'level 1, start screen', options: ['level', '0'] },
  { name: 'bot playing from level 1', options: ['autoplay'] },
  { name: 'level 10, start screen', options: ['level', '9'] },
];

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
  const args = ['--stats', '--no-pacing', '--size', `${width}x${height}`, '--data-dir', data];
  for (let i = 0; i < scene.options.length; ++i) args.push(i % 2 === 0 || scene.options.length === 1 ? `--${scene.options[i]}` : scene.options[i]);
  return new Promise((resolve) => {
    const child = spawn(desktop, args, { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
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
  const query = [];
  for (let i = 0; i < scene.options.length; i += 2) query.push(scene.options[i + 1] ? `${scene.options[i]}=${scene.options[i + 1]}` : scene.options[i]);
  query.push('stats', 'no-pacing');
  await page.navigate(`${base}?${query.join('&')}`);
  let opened = null;
  for (let i = 0; i < 600 && opened === null; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    opened = await page.evaluate('Module.firstFrameMs || null');
  }
  await new Promise((r) => setTimeout(r, (seconds + 1) * 1000));
  const result = summarise(page.console.map((l) => l.text));
  result.firstFrameMs = opened;
  await page.closeTab();
  return result;
}

const fmt = (x) => (Number.isFinite(x) ? x.toFixed(2) : '-');
const server = await new Promise((resolve) => { const s = serve(web, 0, (port) => resolve({ s, port })); });
const browser = await launchBrowser({ width, height });
try {
  const mb = (file) => (fs.statSync(path.join(web, file)).size / 1048576).toFixed(2);
  console.log(`browser build: gravhand.wasm ${mb('gravhand.wasm')} MB, gravhand.data ${mb('gravhand.data')} MB without the CJK font ` +
    `(gravhand-cjk.data ${mb('gravhand-cjk.data')} MB, fetched only for Japanese, Korean and Chinese)`);
  console.log(`frame time at ${width}x${height}, ${seconds} s a scene (desktop: llvmpipe offscreen; browser: headless Chromium, SwiftShader)`);
  console.log('scene                          desktop median / p95 ms   browser median / p95 ms   ratio median / p95   page open to first frame');
  for (const scene of scenes) {
    const d = await runDesktop(scene);
    const b = await runBrowser(browser, `http://127.0.0.1:${server.port}/index.html`, scene);
    console.log(`${scene.name.padEnd(30)} ${fmt(d.median).padStart(8)} / ${fmt(d.p95).padEnd(14)} ${fmt(b.median).padStart(8)} / ${fmt(b.p95).padEnd(14)} ` +
      `${fmt(b.median / d.median).padStart(6)} / ${fmt(b.p95 / d.p95).padEnd(10)} ${b.firstFrameMs ? `${(b.firstFrameMs / 1000).toFixed(2)} s` : '-'}`);
  }
} finally {
  await browser.close();
  server.s.close();
}
