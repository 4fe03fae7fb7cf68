// Headless Chromium of the system, driven over the DevTools protocol, with the page open
// and a few probes put into it before its own script runs.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const BUILD = new URL('../../build-web/', import.meta.url).pathname;
export const PAGE_PATH = join(BUILD, 'skormandubelizor.html');
export const SAMPLER_PATH = join(BUILD, 'sampler.html');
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
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 50 });
    },
  };
}

// Runs in the page before anything else: the moments the screen's text changed, with the
// text, and the moments a tone started.
function probes() {
  window.probe = { screens: [], tones: [] };
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) {
    window.probe.tones.push({ at: performance.now(), type: this.type });
    return start.apply(this, args);
  };
  new MutationObserver(() => {
    const text = document.getElementById('screen-text');
    if (!text) return;
    const shown = text.innerText;
    const screens = window.probe.screens;
    if (screens.length === 0 || screens[screens.length - 1].text !== shown)
      screens.push({ at: performance.now(), text: shown });
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

// A page of `url` in a fresh browser, with the probes, every request after the load event
// and any error the page throws.
export async function openPage(url = pathToFileURL(PAGE_PATH).href) {
  const session = await launchBrowser();
  const page = await session.browser.newPage();
  const lateRequests = [];
  const errors = [];
  let loaded = false;
  page.on('request', (request) => { if (loaded) lateRequests.push(request.url()); });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(probes);
  await page.goto(url, { waitUntil: 'load' });
  loaded = true;
  return { page, lateRequests, errors, close: () => session.close() };
}

export const fileUrl = (path) => pathToFileURL(path).href;

// Polls `check` in the page until it gives a true value or the deadline passes.
export async function waitInPage(page, check, arg, timeout = 15000) {
  const handle = await page.waitForFunction(check, { timeout, polling: 'raf' }, arg);
  return handle.jsonValue();
}

export const screenText = (page) => page.$eval('#screen-text', (e) => e.innerText);

// Waits until the page's screen text is `text`.
export async function waitForText(page, text, timeout = 15000) {
  try {
    await waitInPage(page, (want) => document.getElementById('screen-text').innerText === want, text, timeout);
  } catch (error) {
    throw new Error(`the page did not show the expected screen:\n${await screenText(page)}\n---\nexpected:\n${text}`);
  }
}

// The canvas as one character a pixel: the palette index of its colour, '?' for any other.
export function canvasIndices(page, palette) {
  return page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(colours.map((rgb, i) => [rgb, i.toString(16)]));
    let out = '';
    for (let i = 0; i < data.length; i += 4)
      out += index.get((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]) ?? '?';
    return out;
  }, palette);
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
