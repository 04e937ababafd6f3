// What the browser checks share: the built site on a plain local file server, Debian's
// Chromium through playwright-core as a phone, and real touches through the DevTools
// protocol.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.UNPARK_WEB_SITE || path.join(root, 'build/web/site');
export const phone = { width: 390, height: 844, ratio: 3 };

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
};

// A static server with no special headers, as any host would be. Resolves to its address.
export async function serve(folder = site) {
  const server = http.createServer((request, response) => {
    let file = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (file.endsWith('/')) file += 'index.html';
    file = path.join(folder, path.normalize(file));
    if (!file.startsWith(folder)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

function chromiumPath() {
  if (process.env.UNPARK_CHROMIUM) return process.env.UNPARK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH; set UNPARK_CHROMIUM to its path');
}

// Headless Chromium drawing WebGL2 in software. Its sandbox needs a user that is not root.
export async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}

export async function phonePage(browser) {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.ratio,
    isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (process.env.UNPARK_WEB_VERBOSE) console.log('page:', message.text());
  });
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, problems };
}

export async function waitForGame(page) {
  await page.waitForFunction(() => window.unpark && window.unpark.state(), null, { timeout: 60000 });
}

export const state = (page) => page.evaluate(() => window.unpark.state());

// One finger, down at `from`, moved in steps to `to`, lifted there (CSS pixels).
export async function swipe(cdp, from, to, steps = 6) {
  const point = (p) => [{ x: p[0], y: p[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    const at = [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t];
    await new Promise((resolve) => setTimeout(resolve, 16));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

export const tap = (cdp, at) => swipe(cdp, at, at, 1);

export async function until(page, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const now = await state(page);
    if (test(now)) return now;
    if (Date.now() > end) throw new Error(`${what} did not happen in ${seconds} s: ${JSON.stringify(now)}`);
    await page.waitForTimeout(100);
  }
}
