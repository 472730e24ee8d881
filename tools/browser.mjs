// Starts Debian's Chromium through playwright-core, headless, with the
// switches these machines need: no sandbox (containers), no GPU, and nothing
// that reaches out to the network on its own (a test must see only the
// page's own requests). Shared by the browser tests and tools/screenshots.mjs.
import { chromium } from 'playwright-core';

export const CHROMIUM_PATH = '/usr/bin/chromium';

export const CHROMIUM_FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// extraArgs: further switches for this browser only.
export function launchChromium(extraArgs = []) {
  return chromium.launch({ executablePath: CHROMIUM_PATH, headless: true, args: [...CHROMIUM_FLAGS, ...extraArgs] });
}
