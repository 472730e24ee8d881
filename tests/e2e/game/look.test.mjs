// The page's look as the browser computes it: the Fredoka faces load from
// the page's own origin, the palette is used by name, the layout follows the
// window's width, the overlay scrolls while the page never does, dialogs dim
// and blur the world, and reduced motion stops the endless animations.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';

import { openGame, saveRecord, startGameBrowser, until } from './game.mjs';

let site;
before(async () => { site = await startGameBrowser(); });
after(() => site?.close());

const style = (page, selector, property) => page.locator(selector).first().evaluate(
  (el, p) => getComputedStyle(el).getPropertyValue(p), property);

test('both Fredoka faces load as WOFF2 from the page\'s origin, with no console error or policy violation', async () => {
  const { context, page, problems, requests } = await openGame(site);
  const faces = () => [...document.fonts]
    .filter((f) => f.family.replaceAll('"', '') === 'Fredoka')
    .map((f) => `${f.weight} ${f.status}`).sort().join(', ');
  await until(page, (seen) => seen === '600 loaded, 700 loaded', 'Fredoka faces', faces);
  // The canvas names the same family for its floating numbers.
  assert.ok(await page.evaluate(() => document.fonts.check('700 16px Fredoka, system-ui, sans-serif')));

  const fonts = requests.filter((u) => /\.woff2?$/.test(u)).map((u) => new URL(u).pathname).sort();
  assert.deepEqual(fonts, [
    '/assets/fredoka-latin-600-normal-C4zohCW5.woff2',
    '/assets/fredoka-latin-700-normal-BOIZVyIN.woff2',
  ]);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the palette is used by name: changing a variable recolours what it styles', async () => {
  const { context, page, problems } = await openGame(site);
  // [variable, element, property, value as the sheet sets it]
  const uses = [
    ['--bg', 'body', 'background-color', 'rgb(19, 24, 36)'],
    ['--text', 'body', 'color', 'rgb(244, 247, 255)'],
    ['--muted', '#ui .stats', 'color', 'rgb(170, 182, 208)'],
    ['--brand-hi', '#ui .promise', 'color', 'rgb(92, 189, 224)'],
    ['--gold', '#ui .pill.gold', 'color', 'rgb(243, 200, 107)'],
    ['--line', '#ui .btn.ghost', 'border-top-color', 'rgb(51, 64, 94)'],
  ];
  for (const [, selector, property, value] of uses) {
    assert.equal(await style(page, selector, property), value, `${selector} ${property}`);
  }
  for (const [variable, selector, property] of uses) {
    await page.evaluate((v) => document.documentElement.style.setProperty(v, '#010203'), variable);
    assert.equal(await style(page, selector, property), 'rgb(1, 2, 3)', `${selector} ${property} uses ${variable}`);
  }
  assert.equal(await style(page, 'body', 'font-family'), 'Fredoka, system-ui, -apple-system, "Segoe UI", sans-serif');
  assert.deepEqual(problems, []);
  await context.close();
});

test('screens take the full width under 520 px, 520 px centred above; a tall screen scrolls inside the overlay, never the page', async () => {
  for (const [width, screenWidth] of [[390, 'full'], [519, 'full'], [1280, 520]]) {
    const { context, page } = await openGame(site, { viewport: { width, height: 500 }, save: saveRecord({ gold: 10 }) });
    await page.click('#ui [data-act="forge"]');
    const shown = await page.evaluate(() => {
      const ui = document.getElementById('ui');
      const box = ui.querySelector('.screen').getBoundingClientRect();
      const css = getComputedStyle(ui.querySelector('.screen'));
      return { left: box.left, width: box.width, inner: ui.clientWidth, pad: [css.paddingLeft, css.paddingRight],
        tall: ui.scrollHeight > ui.clientHeight };
    });
    assert.equal(shown.width, screenWidth === 'full' ? shown.inner : 520, `screen width at ${width} px`);
    assert.equal(shown.left, (shown.inner - shown.width) / 2, `screen position at ${width} px`);
    assert.deepEqual(shown.pad, ['18px', '18px']);
    assert.ok(shown.tall, `the Forge is taller than a 500 px window at ${width} px`);

    // The wheel and the keys scroll the overlay; the page stays where it is.
    await page.mouse.move(width / 2, 250);
    await page.mouse.wheel(0, 300);
    await page.keyboard.press('End');
    await until(page, (top) => top > 0, 'scrolling the overlay', () => document.getElementById('ui').scrollTop);
    assert.deepEqual(await page.evaluate(() => [window.scrollY, document.scrollingElement.scrollTop,
      document.body.scrollTop]), [0, 0, 0]);
    await context.close();
  }
});

test('the HUD: 8 loadout columns of 36 px from 700 px, 4 of 30 px below; drags pass through it except on the pause button', async () => {
  const { context, page, problems } = await openGame(site, { viewport: { width: 700, height: 500 } });
  await page.click('#ui [data-act="play"]');
  await page.clock.runFor(200);
  const loadout = async () => [await style(page, '#loadout', 'grid-template-columns'),
    await style(page, '#loadout .slot', 'width'), await style(page, '#loadout .slot img', 'width')];
  assert.deepEqual(await loadout(), ['36px 36px 36px 36px 36px 36px 36px 36px', '36px', '26px']);
  await page.setViewportSize({ width: 699, height: 500 });
  assert.deepEqual(await loadout(), ['30px 30px 30px 30px', '30px', '22px']);

  const hit = (selector) => page.evaluate((s) => {
    const box = document.querySelector(s).getBoundingClientRect();
    const el = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return el.closest('#pause-btn') ? 'pause-btn' : el.id;
  }, selector);
  assert.deepEqual([await hit('#timer'), await hit('#lvl'), await hit('#hud .pill.gold'), await hit('#pause-btn')],
    ['game', 'game', 'game', 'pause-btn']);

  // The pause dialog dims the world behind it and shows it blurred, the HUD
  // with it; the menu's overlay leaves the backdrop as it is.
  const backdrop = async () => [await style(page, '#ui', 'background-color'),
    await style(page, '#still-backdrop', 'display'), await style(page, '#hud', 'filter')];
  await page.click('#pause-btn');
  assert.deepEqual(await backdrop(), ['rgba(8, 11, 19, 0.72)', 'block', 'blur(4px)']);
  await page.click('#ui [data-act="quit"]');
  await page.clock.runFor(1500);
  await page.click('#ui [data-act="menu"]');
  assert.deepEqual(await backdrop(), ['rgba(0, 0, 0, 0)', 'none', 'none']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('over a paused run the world shows blurred in a still copy, drawn again with the world and gone when play resumes', async () => {
  const { context, page, problems } = await openGame(site);
  await page.click('#ui [data-act="play"]');
  await page.clock.runFor(2000);
  await page.keyboard.press('Escape');
  await page.clock.runFor(500);
  // A blur keeps the mean colour and smooths the steps between neighbours;
  // the copy covers the world on screen (its own pixels may be fewer).
  const pictures = () => page.evaluate(() => {
    const world = document.getElementById('game');
    // Each canvas is read as shown, at the world's resolution.
    const measure = (canvas) => {
      // Read through a copy: reading the page's own canvases back makes the
      // browser warn.
      const { width, height } = world;
      const copy = Object.assign(document.createElement('canvas'), { width, height });
      const ctx = copy.getContext('2d', { willReadFrequently: true });
      ctx.drawImage(canvas, 0, 0, width, height);
      const { data } = ctx.getImageData(0, 0, width, height);
      let sum = 0, steps = 0;
      for (let i = 0; i + 4 < data.length; i += 4) {
        sum += data[i] + data[i + 1] + data[i + 2];
        steps += Math.abs(data[i + 4] - data[i]) + Math.abs(data[i + 5] - data[i + 1]) + Math.abs(data[i + 6] - data[i + 2]);
      }
      const n = data.length / 4;
      return { size: `${canvas.clientWidth}x${canvas.clientHeight}`, mean: sum / n / 3, steps: steps / n / 3 };
    };
    return { world: measure(world), still: measure(document.getElementById('still-backdrop')) };
  });
  const check = async (size) => {
    const { world, still } = await pictures();
    assert.deepEqual([world.size, still.size], [size, size]);
    assert.ok(Math.abs(world.mean - still.mean) < 2, `mean colour ${world.mean} against ${still.mean}`);
    assert.ok(still.steps < world.steps / 2, `steps between neighbours ${world.steps} against ${still.steps}`);
  };
  assert.equal(await style(page, '#still-backdrop', 'display'), 'block');
  await check('640x400');
  // A resize draws the paused world again, and the copy follows it.
  await page.setViewportSize({ width: 900, height: 600 });
  await page.clock.runFor(200);
  await check('900x600');

  await page.click('#ui [data-act="resume"]');
  await page.clock.runFor(200);
  assert.deepEqual([await style(page, '#still-backdrop', 'display'), await style(page, '#hud', 'filter')],
    ['none', 'none']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('reduced motion stops the hero\'s bob and the danger timer\'s pulse, and only those', async () => {
  const { context, page } = await openGame(site);
  // The danger class is the HUD's own at 9:30; set here to read its style.
  await page.evaluate(() => document.getElementById('timer').classList.add('danger'));
  const animations = async () => [await style(page, '#ui .hero-big', 'animation-name'),
    await style(page, '#timer', 'animation-name')];
  for (const [reducedMotion, expected] of [['no-preference', ['bob', 'pulse']], ['reduce', ['none', 'none']]]) {
    await page.emulateMedia({ reducedMotion });
    assert.deepEqual(await animations(), expected, reducedMotion);
  }
  await context.close();
});

test('a pressed button sinks onto its edge and a hovered one brightens, unless it is disabled', async () => {
  // With no gold every Forge button is disabled; Play is not.
  const { context, page } = await openGame(site, { viewport: { width: 800, height: 900 } });
  await page.click('#ui [data-act="forge"]');
  for (const [selector, pressed, hovered] of [
    ['#ui .btn.primary[data-act="play"]', ['matrix(1, 0, 0, 1, 0, 3)', 'rgb(11, 15, 26) 0px 1px 0px 0px'], 'brightness(1.1)'],
    ['#ui .btn.primary.buy', ['none', 'rgb(11, 74, 99) 0px 4px 0px 0px, rgba(255, 255, 255, 0.35) 0px 2px 0px 0px inset'], 'none'],
  ]) {
    const box = await page.locator(selector).first().boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const read = () => page.locator(selector).first().evaluate((el) => {
      const css = getComputedStyle(el);
      return [css.transform, css.boxShadow, css.filter];
    });
    await sleep(300);  // past the 80 ms and 0.15 s transitions
    assert.equal((await read())[2], hovered, `${selector} hovered`);
    await page.mouse.down();
    await sleep(300);
    assert.deepEqual((await read()).slice(0, 2), pressed, `${selector} pressed`);
    // Released elsewhere, so no click reaches the button.
    await page.mouse.move(2, 2);
    await page.mouse.up();
  }
  assert.equal(await style(page, '#ui .btn.buy', 'opacity'), '0.45');
  await context.close();
});
