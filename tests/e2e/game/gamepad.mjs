// A gamepad handed to the game's page by the test: an init script stands in
// for navigator.getGamepads with one standard pad in slot 0, whose axes and
// buttons the test sets step by step, and a pad of another mapping in slot 1
// that holds its stick and its south button all the time (the game must
// ignore it).
export function testGamepadScript() {
  const blank = () => Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: blank(),
  };
  const other = {
    id: 'Unmapped pad', index: 1, connected: true, mapping: '', timestamp: 0, axes: [1, 1, 0, 0], buttons: blank(),
  };
  other.buttons[0] = { pressed: true, touched: true, value: 1 };
  let present = true;
  window.testPad = {
    // The whole state of the pad: axes (missing ones 0) and the buttons held.
    set({ axes = [], pressed = [] } = {}) {
      pad.axes = [0, 1, 2, 3].map((i) => axes[i] ?? 0);
      pad.buttons = blank();
      for (const b of pressed) pad.buttons[b] = { pressed: true, touched: true, value: 1 };
      pad.timestamp += 1;
    },
    connect(on) {
      present = on;
      pad.connected = on;
    },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value: () => [present ? pad : null, other, null, null],
  });
}

export const BUTTON = { south: 0, east: 1, start: 9, up: 12, down: 13, left: 14, right: 15 };

// Sets the pad's whole state.
export const setPad = (page, state) => page.evaluate((s) => window.testPad.set(s), state);

export const connectPad = (page, on) => page.evaluate((o) => window.testPad.connect(o), on);

// A button pressed for a frame or two, then released for as long.
export async function pressPad(page, button) {
  await setPad(page, { pressed: [button] });
  await page.clock.runFor(20);
  await setPad(page, {});
  await page.clock.runFor(20);
}

// Moves the focus with the pad's directional buttons until the action
// (data-act, and data-arg when given) has it: one press towards it at a time,
// up or down while it lies above or below the focused action, else left or
// right. When the ring is not shown yet, the first press shows it.
export async function padTo(page, act, arg) {
  const selector = `#ui [data-act="${act}"]${arg === undefined ? '' : `[data-arg="${arg}"]`}`;
  for (let presses = 0; presses < 30; presses++) {
    const way = await page.evaluate((sel) => {
      const target = document.querySelector(sel);
      const focused = document.querySelector('#ui .focus');
      if (!target || !focused) return target ? 'down' : 'missing';
      if (focused === target) return 'there';
      const a = focused.getBoundingClientRect();
      const b = target.getBoundingClientRect();
      if (b.top >= a.bottom - 1) return 'down';
      if (b.bottom <= a.top + 1) return 'up';
      return b.left >= a.right - 1 ? 'right' : 'left';
    }, selector);
    if (way === 'there') return;
    if (way === 'missing') throw new Error(`no action ${act} ${arg ?? ''} on show`);
    await pressPad(page, BUTTON[way]);
  }
  throw new Error(`the pad's focus did not reach ${act} ${arg ?? ''}`);
}
