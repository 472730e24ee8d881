// localStorage through the platform layer: a value survives a reload, and a
// storage that refuses reads or writes is reported as such, never as an
// error on the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openPage, probeText, startBrowser } from './harness.mjs';

let site;
before(async () => { site = await startBrowser(); });
after(() => site?.close());

test('a stored text is read back after a reload', async () => {
  const context = await site.newContext();
  const { page, problems } = await openPage(context, site.url);
  assert.equal(await probeText(page, 'probe-storage'), 'visits:none write:ok');
  for (const expected of ['visits:1 write:ok', 'visits:2 write:ok']) {
    await page.reload();
    await page.waitForFunction(() => document.getElementById('probe-status')?.textContent === 'started');
    assert.equal(await probeText(page, 'probe-storage'), expected);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('refused storage reads as nothing and writes as refused, silently', async () => {
  const cases = [
    {
      name: 'storage disabled',
      script: () => Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      }),
      expected: 'visits:none write:refused',
    },
    {
      name: 'storage full',
      script: () => {
        localStorage.setItem('orvalith.probe.visits', '5');
        Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
      },
      expected: 'visits:5 write:refused',
    },
  ];
  for (const { name, script, expected } of cases) {
    const context = await site.newContext();
    const { page, problems } = await openPage(context, site.url, { initScript: script });
    assert.equal(await probeText(page, 'probe-storage'), expected, name);
    assert.deepEqual(problems, [], name);
    await context.close();
  }
});
