// Measures the web build against its budgets and prints the figures (a report, not a
// test): the download (gzip -9), the first frame after navigation, the CPU time per frame
// while autoplay wins the largest shipped lot, and the memory.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import * as web from './browser.mjs';

const budgets = { downloadMB: 3, firstFrameMs: 1500, frameP99Ms: 8, memoryMB: 256 };
// 15 x 15 with 40 cars and 12 obstacles.
const largestLevel = 31;

function download() {
  let total = 0;
  for (const name of fs.readdirSync(web.site)) {
    const bytes = fs.readFileSync(path.join(web.site, name));
    total += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return total / (1024 * 1024);
}

async function firstFrame(browser, url) {
  const { context, page } = await web.phonePage(browser);
  await page.goto(url);
  await web.waitForGame(page);
  await page.waitForFunction(() => window.unpark.firstFrameMs() !== undefined);
  const ms = await page.evaluate(() => window.unpark.firstFrameMs());
  await context.close();
  return ms;
}

// Puts the saved progress at `level` the way the store keeps it, between two visits.
async function saveLevel(page, level) {
  await page.evaluate(() => window.unpark.run('background'));
  const files = await page.evaluate(() =>
    Object.fromEntries(Module.FS.readdir('/data').filter((name) => name.startsWith('prefs'))
      .map((name) => [name, Array.from(Module.FS.readFile('/data/' + name))])));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'unpark-budgets-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for key in ('settings_current_level_id', 'settings_actual_level_id'):
    db.execute('INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, 2, ?)', (key, sys.argv[2]))
db.commit()
db.execute('PRAGMA journal_mode = DELETE')
db.close()`, path.join(dir, 'prefs.sqlite'), String(level)]);
  const bytes = Array.from(fs.readFileSync(path.join(dir, 'prefs.sqlite')));
  fs.rmSync(dir, { recursive: true, force: true });
  await page.evaluate((data) => new Promise((resolve, reject) => {
    for (const name of Module.FS.readdir('/data'))
      if (name.startsWith('prefs')) Module.FS.unlink('/data/' + name);
    Module.FS.writeFile('/data/prefs.sqlite', new Uint8Array(data));
    Module.FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }), bytes);
}

async function largestLot(browser, url) {
  const { context, page, cdp } = await web.phonePage(browser);
  await page.goto(`${url}?stats`);
  await web.waitForGame(page);
  await saveLevel(page, largestLevel);
  await page.reload();
  await web.waitForGame(page);
  const run = (lines) => page.evaluate((text) => window.unpark.run(text), lines);
  await run('wait 2\npress play\nwait 2');
  const level = await web.state(page);
  const before = await page.evaluate(() => window.unpark.frameStats());
  const outcome = await run('autoplay');
  const after = await page.evaluate(() => window.unpark.frameStats());
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const heap = metrics.find((m) => m.name === 'JSHeapTotalSize').value;
  const wasm = await page.evaluate(() => window.unpark.memoryBytes());
  await context.close();
  const played = after.cpuMs.slice(before.cpuMs.length).sort((a, b) => a - b);
  const p99 = played[Math.min(played.length - 1, Math.ceil(played.length * 0.99) - 1)];
  const mean = played.reduce((sum, ms) => sum + ms, 0) / played.length;
  return { level, frames: played.length, p99, mean, outcome, memoryMB: (heap + wasm) / (1024 * 1024) };
}

const { server, url } = await web.serve();
const browser = await web.launch();
try {
  const mb = download();
  const starts = [];
  for (let i = 0; i < 3; ++i) starts.push(await firstFrame(browser, url));
  starts.sort((a, b) => a - b);
  const lot = await largestLot(browser, url);
  const line = (what, value, unit, budget) =>
    console.log(`${what}: ${value.toFixed(2)} ${unit} (budget ${budget} ${unit})${value > budget ? '  OVER' : ''}`);
  line('download, gzip -9', mb, 'MB', budgets.downloadMB);
  line('first frame after navigation, median of 3', starts[1], 'ms', budgets.firstFrameMs);
  console.log(`largest lot: level ${lot.level.level} (${lot.level.levelSize.join(' x ')}, ` +
    `${lot.level.cars.length} cars), ${lot.frames} frames measured; ` +
    `autoplay: ${lot.outcome.trim().split('\n').pop()}`);
  line('frame CPU p99 while autoplay plays it (SwiftShader)', lot.p99, 'ms', budgets.frameP99Ms);
  console.log(`frame CPU mean: ${lot.mean.toFixed(2)} ms`);
  line('memory (wasm heap + JS heap)', lot.memoryMB, 'MB', budgets.memoryMB);
} finally {
  await browser.close();
  server.close();
}
