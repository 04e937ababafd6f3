// Plays the web build in a phone-sized headless Chromium with real touches: the start
// screen, a tap on TAP TO PLAY, swipes on the tutorial's cars until the level is won, and
// a reload that finds the progress saved. The start screen and the level in play must
// look as the desktop window draws them at the same size.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as web from './browser.mjs';
import { decodePng, differingBlocks } from './png.mjs';

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'unpark-web-'));
const native = process.env.UNPARK_BINARY || path.join(web.root, 'build/dev/unpark');
const pixels = [web.phone.width * web.phone.ratio, web.phone.height * web.phone.ratio];

// The desktop window's picture of the same moment, offscreen at the phone's pixel size.
function nativeShot(name, script) {
  const file = path.join(work, `native-${name}.png`);
  const args = ['--data-dir', fs.mkdtempSync(path.join(work, 'data-')), '--screenshot', file,
    '--size', `${pixels[0]}x${pixels[1]}`];
  if (script) {
    fs.writeFileSync(path.join(work, `${name}.txt`), script);
    args.push('--script', path.join(work, `${name}.txt`));
  }
  execFileSync(native, args, {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null' }, stdio: 'pipe',
  });
  return decodePng(fs.readFileSync(file));
}

// Mostly the same picture: a few squares may differ where something moves or blinks.
async function looksLikeNative(page, name, script, share) {
  const file = path.join(work, `web-${name}.png`);
  await page.screenshot({ path: file });
  const shot = decodePng(fs.readFileSync(file));
  assert.deepEqual([shot.width, shot.height], pixels, `${name}: the canvas fills the phone's pixels`);
  const differing = differingBlocks(shot, nativeShot(name, script), 30, 0.08);
  assert.ok(differing < share, `${name}: ${(differing * 100).toFixed(1)}% of the picture differs ` +
    `from the desktop window's (${file})`);
  return differing;
}

// Drives every car that takes a touch along its axis until the level is won: a swipe
// each way in turn, until the car leaves.
async function playToTheWin(page, cdp) {
  const ways = [[0, -1], [0, 1], [-1, 0], [1, 0]];
  for (let attempt = 0; attempt < 40; ++attempt) {
    const now = await web.state(page);
    if (now.winStage) return now;
    const car = now.cars.find((c) => c.interactable && c.screen && !c.moving && !c.finishing);
    if (!car) {
      await page.waitForTimeout(200);
      continue;
    }
    const way = ways[attempt % ways.length];
    const to = [car.screen[0] + way[0] * 90, car.screen[1] + way[1] * 90];
    await web.swipe(cdp, car.screen, to);
    await page.waitForTimeout(900);
  }
  return web.until(page, (s) => s.winStage, 10, 'the win');
}

const { server, url } = await web.serve();
const browser = await web.launch();
try {
  const { page, cdp, problems } = await web.phonePage(browser);
  await page.goto(url);
  await web.waitForGame(page);
  const start = await web.until(page, (s) => s.startStage, 10, 'the start screen');
  assert.equal(start.level, 0, 'a new player starts on the first level');
  // Waits in game time, frame by frame as the desktop's script does, so a slow machine
  // shows the same moment.
  await page.evaluate(() => window.unpark.run('wait 2.5'));
  const startDiffers = await looksLikeNative(page, 'start', '', 0.06);

  // TAP TO PLAY sits under the title; a touch there starts the level.
  await web.tap(cdp, [web.phone.width / 2, web.phone.height * 0.61]);
  await web.until(page, (s) => !s.startStage && s.cars.length > 0 && s.inputEnabled, 10, 'the level');
  await page.evaluate(() => window.unpark.run('wait 1.5'));
  const levelDiffers = await looksLikeNative(page, 'level', 'press play\nwait 1.5\n', 0.12);

  const won = await playToTheWin(page, cdp);
  assert.equal(won.cars.length, 0, 'every car left the lot');
  // The win is saved as it happens; the reward is counted up on the win panel later.
  await page.waitForTimeout(1000);
  const before = await web.state(page);

  await page.reload();
  await web.waitForGame(page);
  const after = await web.until(page, (s) => s.startStage, 10, 'the start screen after the reload');
  assert.ok(after.level > start.level, `the won level is kept: level ${after.level}`);
  assert.equal(after.level, before.level, 'the level reached is the one saved');
  assert.ok(after.coins > start.coins, `the level's reward is kept: ${after.coins} coins`);
  // Saved progress stays saved: a second visit finds the same.
  await page.reload();
  await web.waitForGame(page);
  const again = await web.until(page, (s) => s.startStage, 10, 'the start screen after a second reload');
  assert.deepEqual([again.level, again.coins], [after.level, after.coins], 'the progress is unchanged');
  assert.deepEqual(problems, [], 'no script errors on the page');
  const share = (x) => `${(x * 100).toFixed(1)}%`;
  console.log(`web: won level 1 with touches; after a reload level ${after.level}, ` +
    `${after.coins} coins; pictures differ from the desktop's by ${share(startDiffers)} ` +
    `(start) and ${share(levelDiffers)} (level)`);
  fs.rmSync(work, { recursive: true, force: true });
} finally {
  await browser.close();
  server.close();
}
