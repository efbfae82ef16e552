import { chromium, type Browser } from 'playwright-core';

/** Debian's chromium; no tool may fetch a browser of its own. */
export const chromiumPath = process.env.LARKSPIRE_CHROMIUM ?? '/usr/bin/chromium';

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
  '--lang=en-GB',
];

export function launchChromium(): Promise<Browser> {
  // playwright-core starts chromium with a fresh, empty profile folder of its own.
  return chromium.launch({ executablePath: chromiumPath, args: chromiumArgs, headless: true });
}
