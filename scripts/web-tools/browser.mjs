// Drives headless Chromium over its DevTools protocol: start it, open a page, send commands, hear the
// console. Used by the browser test and the browser benchmark.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// rasteriser: 'swiftshader' (Chromium's own) or 'llvmpipe' (Mesa's, through the system's EGL, as the
// desktop build draws offscreen; the browser keeps software GL off its list unless told).
export async function launchBrowser({ width = 390, height = 844, rasteriser = 'swiftshader', env = process.env } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gravhand-browser-'));
  const gl = rasteriser === 'llvmpipe' ? ['--use-angle=gl-egl', '--ignore-gpu-blocklist'] : ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  const args = ['--headless=new', ...gl, '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--no-first-run', '--no-default-browser-check',
    '--autoplay-policy=no-user-gesture-required', '--mute-audio', 'about:blank'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const child = spawn(process.env.GRAVHAND_CHROMIUM || 'chromium', args, { stdio: ['ignore', 'ignore', 'pipe'], env });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 300 && !fs.existsSync(portFile); ++i) {
    if (child.exitCode !== null) throw new Error(`chromium ended at once: ${stderr.slice(-2000)}`);
    await sleep(100);
  }
  if (!fs.existsSync(portFile)) throw new Error('chromium did not open its DevTools port in 30 s');
  const port = Number(fs.readFileSync(portFile, 'utf8').split('\n')[0]);
  return {
    port,
    async close() {
      child.kill('SIGTERM');
      for (let i = 0; i < 50 && child.exitCode === null; ++i) await sleep(100);
      if (child.exitCode === null) child.kill('SIGKILL');
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function openPage(browser, url) {
  const res = await fetch(`http://127.0.0.1:${browser.port}/json/new?${encodeURI('about:blank')}`, { method: 'PUT' });
  const target = await res.json();
  const ws = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = () => reject(new Error('no DevTools connection')); });
  let nextId = 1;
  const waiting = new Map();
  const page = {
    console: [], // { type, text, at }
    listeners: [],
    send(method, params = {}) {
      const id = nextId++;
      ws.send(JSON.stringify({ id, method, params }));
      return new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
    },
    async evaluate(expression) {
      const r = await page.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
      return r.result.value;
    },
    // Resolves with the first console line matching `pattern` from index `from` on.
    async waitForConsole(pattern, timeoutMs, from = 0) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        for (let i = from; i < page.console.length; ++i) if (pattern.test(page.console[i].text)) return { line: page.console[i], index: i };
        if (Date.now() > end) throw new Error(`no console line matching ${pattern} within ${timeoutMs / 1000} s; the last lines:\n` +
          page.console.slice(-15).map((l) => `  ${l.type}: ${l.text}`).join('\n'));
        await sleep(100);
      }
    },
    async navigate(to) {
      page.console.length = 0;
      await page.send('Page.navigate', { url: to });
    },
    async screenshot() {
      const r = await page.send('Page.captureScreenshot', { format: 'png' });
      return Buffer.from(r.data, 'base64');
    },
    close() { ws.close(); },
    // Closes the tab itself (a tab left open takes the foreground, and the browser slows the others).
    async closeTab() {
      ws.close();
      await fetch(`http://127.0.0.1:${browser.port}/json/close/${target.id}`);
    },
    async bringToFront() { await page.send('Page.bringToFront'); },
  };
  ws.onmessage = (event) => {
    const msg = JSON.parse(event.data);
    if (msg.id && waiting.has(msg.id)) {
      const w = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(`${w.method}: ${msg.error.message}`));
      else w.resolve(msg.result);
    } else if (msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      page.console.push({ type: msg.params.type, text, at: performance.now() });
    } else if (msg.method === 'Runtime.exceptionThrown') {
      page.console.push({ type: 'exception', text: msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text, at: performance.now() });
    }
  };
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  if (url) await page.navigate(url);
  return page;
}

// The colours of a PNG: { width, height, distinct, share } where share is the part of the pixels that
// differ from the most common colour. Enough of a decoder for the screenshots Chromium writes (8-bit
// RGB or RGBA, not interlaced).
export function pngColours(png) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const kind = png.toString('ascii', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs are read here');
      type = body[9];
    } else if (kind === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!bpp) throw new Error(`PNG colour type ${type} is not read here`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  const counts = new Map();
  for (let i = 0; i < out.length; i += bpp) {
    const key = (out[i] << 16) | (out[i + 1] << 8) | out[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const most = Math.max(...counts.values());
  return { width, height, distinct: counts.size, share: 1 - most / (width * height) };
}
