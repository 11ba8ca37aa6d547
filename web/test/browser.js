// Debian's Chromium, headless, for the browser tests and the bench: no
// browser download, no sandbox (CI runs as root), no background traffic on
// a machine without a network.
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

const QUIET_FLAGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
];

export function launch(extraFlags = []) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...QUIET_FLAGS, ...extraFlags],
  });
}
