// The run report and the Runs screen on a phone-sized page (390 x 844): the
// report's table and chart fit the width, the Runs screen lists the run
// with its replay one press away, and keys alone reach it and come back.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openGame, runUntilVisible, startGameBrowser, text } from './game.mjs';

let site;
before(async () => {
  site = await startGameBrowser();
});
after(async () => {
  await site?.close();
});

const PHONE = { width: 390, height: 844 };

// Presses Tab until the gold ring is on selector (the first press after a
// click only shows the ring).
async function tabTo(page, selector) {
  for (let n = 0; n < 20; ++n) {
    if (await page.locator(`${selector}.focus`).count() === 1) return;
    await page.keyboard.press('Tab');
  }
  assert.fail(`Tab never reached ${selector}`);
}

// Whether every element matching selector lies within the page's width.
async function withinWidth(page, selector) {
  const boxes = await page.locator(selector).evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON()));
  assert.ok(boxes.length > 0, `nothing matches ${selector}`);
  for (const box of boxes) {
    assert.ok(box.left >= 0 && box.right <= PHONE.width && box.width > 0, `${selector} ${JSON.stringify(box)}`);
  }
}

test('at 390 px the report and the Runs screen fit, and a run is one press from its replay', async () => {
  const { context, page, problems } = await openGame(site, { viewport: PHONE });
  await page.click('#ui [data-act="play"]');
  await page.keyboard.down('d');
  for (let ran = 0; ran < 20_000; ran += 500) {
    while (await page.locator('#ui .levelup').isVisible()) {
      await page.keyboard.press('1');
      await page.clock.runFor(50);
    }
    await page.clock.runFor(500);
  }
  await page.keyboard.up('d');
  if (await page.locator('#pause-btn').isVisible()) {
    await page.click('#pause-btn');
    await page.click('#ui [data-act="quit"]');
  }
  await runUntilVisible(page, '#ui .results', { limitMs: 10_000 });
  const fingerprint = await text(page, '#ui .results .fingerprint b');

  for (const part of ['.report-weapons', '.report-chart svg', '.report-chart figcaption']) {
    await withinWidth(page, `#ui .results ${part}`);
  }
  assert.ok(await page.evaluate(() => document.querySelector('#ui').scrollWidth <= 390), 'no sideways scroll');
  // The chart's figures are in text for screen readers.
  assert.ok(await page.locator('#ui .results .report-chart table.sr-only tbody tr').count() >= 1);
  assert.match(await text(page, '#ui .results .report-taken'), /^Damage taken: \d+/);

  // From the menu by keys alone: Runs, its row's "Watch", back to Runs.
  await page.click('#ui [data-act="menu"]');
  await tabTo(page, '#ui [data-act="runs"]');
  await page.keyboard.press('Enter');
  await page.locator('#ui .runs-screen').waitFor();
  await withinWidth(page, '#ui .runs-chart svg');
  await withinWidth(page, '#ui .run-row');
  const watch = `#ui .run-row [data-act="run-watch"][data-arg="${fingerprint}"]`;
  assert.equal(await page.locator(watch).count(), 1);
  await tabTo(page, watch);
  await page.keyboard.press('Enter');
  await page.locator('#ui .replay-bar').waitFor();
  await page.keyboard.press('Escape');
  await page.locator('#ui .runs-screen').waitFor();
  await page.keyboard.press('Escape');
  await page.locator('#ui .screen.menu').waitFor();

  assert.deepEqual(problems, []);
  await context.close();
});
