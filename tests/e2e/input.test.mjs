// Events into C++: keys, pointer presses on the canvas, clicks on actions,
// the pause button and window events. The probe front end logs each call it
// receives in #probe-log.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openPage, probeText, startBrowser } from './harness.mjs';

let site;
before(async () => { site = await startBrowser(); });
after(() => site?.close());

// The log's entries (separated by '|') after the start-up resize.
async function events(page) {
  return (await probeText(page, 'probe-log')).split('|').slice(1);
}

async function waitForEvents(page, count) {
  await page.waitForFunction((n) => document.getElementById('probe-log').textContent.split('|').length > n, count);
  return events(page);
}

test('keys reach C++ unchanged with their codes, and its answer decides the default action', async () => {
  const context = await site.newContext();
  const { page, problems } = await openPage(context, site.url);
  // Registered after the platform's own listener, so it sees its decision.
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', (e) => window.prevented.push(`${e.key}:${e.defaultPrevented}`));
  });
  await page.keyboard.down('w');
  await page.keyboard.down('w');  // held: an auto-repeat event
  await page.keyboard.up('w');
  await page.keyboard.press('Shift+W');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press(' ');
  // Key values beyond ASCII, one longer than the entry's first text buffer,
  // which must grow for it, and AZERTY's "z" on the key at W's place.
  const long = 'ü'.repeat(200);
  await page.evaluate((keys) => {
    for (const [key, code] of keys) {
      window.dispatchEvent(new KeyboardEvent('keydown', { key, code, cancelable: true }));
    }
  }, [['é', 'Digit2'], [long, ''], ['z', 'KeyW']]);
  assert.deepEqual(await waitForEvents(page, 14), [
    'down:w@KeyW', 'down:w@KeyW(repeat)', 'up:w@KeyW', 'down:Shift@ShiftLeft', 'down:W@KeyW', 'up:W@KeyW',
    'up:Shift@ShiftLeft', 'down:ArrowUp@ArrowUp', 'up:ArrowUp@ArrowUp', 'down: @Space', 'up: @Space',
    'down:é@Digit2', `down:${long}@`, 'down:z@KeyW',
  ]);
  assert.deepEqual(await page.evaluate(() => window.prevented), [
    'w:false', 'w:false', 'Shift:false', 'W:false', 'ArrowUp:true', ' :true', 'é:false', `${long}:false`, 'z:false',
  ]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('clicks in #ui carry the nearest action, its argument and its disabled flag', async () => {
  const context = await site.newContext();
  const { page, problems } = await openPage(context, site.url);
  await page.click('#probe-status');    // no action anywhere above it: nothing arrives
  await page.click('#probe-inner');     // inside the button that carries the action
  await page.click('#probe-disabled');
  await page.click('#probe-bare');      // no data-arg
  await page.click('#probe-hide');      // the probe hides #ui, uncovering the HUD
  await page.click('#pause-btn');
  // Every press anywhere comes first, before what it presses.
  assert.deepEqual(await waitForEvents(page, 11), [
    'press', 'press', 'click:echo/x/0', 'press', 'click:echo/off/1', 'press', 'click:bare//0',
    'press', 'click:hide//0', 'press', 'pause',
  ]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a pointer pressed on the canvas is captured and followed until released', async () => {
  const context = await site.newContext();
  const { page, problems } = await openPage(context, site.url);
  await page.click('#probe-hide');
  await page.mouse.move(300, 200);
  await page.mouse.down();
  const captured = await page.evaluate(() => document.getElementById('game').hasPointerCapture(1));
  await page.mouse.move(350, 220);
  await page.mouse.up();
  await page.mouse.move(360, 230);  // not pressed and no longer captured: still a move over the canvas
  assert.equal(captured, true);
  assert.deepEqual(await waitForEvents(page, 8), [
    'press', 'click:hide//0', 'pm:1@300,200', 'press', 'pd:1@300,200', 'pm:1@350,220', 'pu:1', 'pm:1@360,230',
  ]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('window events: resize with the pixel ratio, focus loss, hidden page', async () => {
  const context = await site.newContext({ deviceScaleFactor: 2 });
  const { page, problems } = await openPage(context, site.url);
  assert.equal(await probeText(page, 'probe-log'), 'resize:800x600@2');
  assert.equal(await page.evaluate(() => document.getElementById('game').width), 1600);

  await page.setViewportSize({ width: 500, height: 400 });
  // The browser delivers resize on its own schedule; wait for it so the
  // events below arrive in a known order.
  await page.waitForFunction(() => document.getElementById('game').width === 1000);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.deepEqual(await waitForEvents(page, 3), ['resize:500x400@2', 'blur', 'hidden']);
  assert.equal(await page.evaluate(() => document.getElementById('game').height), 800);
  assert.deepEqual(problems, []);
  await context.close();
});
