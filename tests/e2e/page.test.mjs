// The page and the platform layer's output side: start-up, drawing,
// document writes, timers and locale facts, as the probe front end reports
// them through the real entry.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openPage, probeText, startBrowser } from './harness.mjs';
import { referenceScene } from './scene.mjs';

let site;
before(async () => { site = await startBrowser(); });
after(() => site?.close());

test('the page starts with no console error, failed request or policy violation', async () => {
  const context = await site.newContext();
  const { page, problems, requests } = await openPage(context, site.url);
  await page.waitForFunction(() => document.getElementById('probe-timers').textContent.includes('after:'));
  assert.deepEqual(problems, []);
  // The binary is inside the module script: no request names a .wasm file,
  // and every request stays on the page's origin.
  assert.ok(requests.every((u) => u.startsWith(site.url)), requests.join('\n'));
  assert.ok(!requests.some((u) => u.endsWith('.wasm')), requests.join('\n'));

  // The watch for violations works: an inline style attribute is refused.
  await page.evaluate(() => document.body.setAttribute('style', 'color: red'));
  await page.waitForTimeout(100);
  assert.ok(problems.some((p) => /^policy violation: style-src/.test(p)), problems.join('\n'));
  await context.close();
});

test('the canvas shows each frame as the front end drew it', async () => {
  const context = await site.newContext();
  const { page } = await openPage(context, site.url);
  const first = Number((await probeText(page, 'probe-frames')).match(/frames:(\d+)/)[1]);
  await page.waitForFunction((n) => Number(/frames:(\d+)/.exec(
    document.getElementById('probe-frames').textContent)[1]) > n + 10, first);
  const pixels = await page.evaluate(() => {
    const canvas = document.getElementById('game');
    const ctx = canvas.getContext('2d');
    const at = (x, y) => [...ctx.getImageData(x, y, 1, 1).data];
    return { w: canvas.width, h: canvas.height, background: at(5, 5), sceneCorner: at(10, 10), stripEnd: at(99, 205) };
  });
  assert.deepEqual(pixels, {
    w: 800,
    h: 600,
    background: [0x2a, 0x6f, 0x4e, 255],  // the frame's fill
    sceneCorner: [255, 204, 0, 255],      // the offscreen scene, drawn at (10, 10)
    stripEnd: pixels.stripEnd,
  });
  assert.ok(pixels.stripEnd[0] > 240, `the per-frame gradient reaches white: ${pixels.stripEnd}`);
  await context.close();
});

test('every drawing operation replays exactly like the canvas API called directly', async () => {
  const context = await site.newContext();
  const { page } = await openPage(context, site.url);
  const probe = await page.locator('#probe-scene').getAttribute('src');
  const reference = await page.evaluate(referenceScene);
  assert.match(probe, /^data:image\/png;base64,/);
  if (probe !== reference) {
    const differing = await page.evaluate(async ([a, b]) => {
      const read = async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        return ctx.getImageData(0, 0, c.width, c.height).data;
      };
      const [pa, pb] = [await read(a), await read(b)];
      let n = 0;
      for (let i = 0; i < pa.length; i += 4) if (pa.slice(i, i + 4).some((v, k) => v !== pb[i + k])) n++;
      return n;
    }, [probe, reference]);
    assert.fail(`${differing} of 19200 pixels differ from the reference scene`);
  }
  await context.close();
});

test('document writes land where they were aimed', async () => {
  const context = await site.newContext();
  const { page } = await openPage(context, site.url);
  assert.equal(await probeText(page, 'probe-document'), 'children:3>2>1 missing:0 nope:0 same:yes');
  const dom = await page.evaluate(() => ({
    toasts: document.getElementById('toasts').innerHTML,
    xp: document.getElementById('xp-fill').style.width,
    hudHidden: document.getElementById('hud').classList.contains('hidden'),
    timer: [document.getElementById('timer').className, document.getElementById('timer').textContent],
    plain: [document.getElementById('probe-plain').textContent, document.getElementById('probe-plain').children.length],
    found: document.querySelector('[data-act="echo"]').classList.contains('found'),
    ui: document.getElementById('ui').className,
  }));
  assert.deepEqual(dom, {
    toasts: '<div class="toast"><b>t2</b></div>',
    xp: '42.5%',
    hudHidden: false,
    timer: ['danger', '0:59'],
    plain: ['<i>not markup</i>', 0],
    found: true,
    ui: '',
  });
  await context.close();
});

test('timers run on time, a cancelled one stops, and counts follow the locale', async () => {
  // The long count (1e308) is hundreds of bytes, in French with separators
  // of two or three bytes each (which one depends on the browser's ICU): it
  // must come back whole.
  const cases = [
    { locale: 'en-US', count: /^1,234,567$/ },
    { locale: 'de-DE', count: /^1\.234\.567$/ },
    { locale: 'fr-FR', count: /^1[\u00a0\u202f]234[\u00a0\u202f]567$/ },
  ];
  for (const { locale, count } of cases) {
    const context = await site.newContext({ locale });
    const { page, problems } = await openPage(context, site.url);
    const long = await page.evaluate(() => new Intl.NumberFormat().format(1e308));
    assert.ok(long.length > 400, long);
    const env = (await probeText(page, 'probe-env')).match(/^count:(.*) long:(.*) coarse:0 random:ok$/);
    assert.ok(env, locale);
    assert.match(env[1], count, locale);
    assert.equal(env[2], long, locale);
    await page.waitForFunction(() => document.getElementById('probe-timers').textContent.includes('after:'));
    await page.waitForTimeout(100);  // several more periods of the cancelled timer
    assert.equal(await probeText(page, 'probe-timers'), 'ticks:3 after:late-enough');
    assert.deepEqual(problems, []);
    await context.close();
  }
});
