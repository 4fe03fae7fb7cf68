// Headless Chromium of the system, driven over the DevTools protocol, with the page open.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const PAGE_PATH = process.env.WEB_PAGE ?? new URL('../../build-web/skormandubelizor.html', import.meta.url).pathname;
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

// No network, no updates, no profile of a person: a fresh profile every time.
const FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'skormandubelizor-chromium-'));
  const args = [...FLAGS, `--user-data-dir=${profile}`];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, args, ignoreDefaultArgs: true, pipe: true });
  browser.once('disconnected', () => rmSync(profile, { recursive: true, force: true }));
  return browser;
}

export function pageUrl(path = PAGE_PATH) {
  return pathToFileURL(path).href;
}
