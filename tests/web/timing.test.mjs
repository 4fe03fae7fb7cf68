// Pauses, the tone and the keyboard's press notices, measured in the page; and the page
// asks the network for nothing once loaded, from disk and from a web server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { openPage, waitInPage, waitForText, PAGE_PATH } from './browser.mjs';
import { text, char, expectedScreens, textOf } from './oracle.mjs';

// The PC timer's ticks: 65536 / 1193182 s each.
const ticks = (n) => (n * 65536 * 1000) / 1193182;

// The moment the screen first showed a text matching `pattern`, after `from`.
const shownAt = (page, pattern, from = 0) => waitInPage(page, ({ source, from }) => {
  const screen = window.probe.screens.find((s) => s.at > from && new RegExp(source).test(s.text));
  return screen && screen.at;
}, { source: pattern.source, from }, 20000);

const AMOUNT_SCREEN = /Zadana castka:/;
const BREAKDOWN_WAITING = /Castka:(?![\s\S]*Hodnota)/;
const BREAKDOWN_TABLE = /Hodnota/;
const FAREWELL = /Nashledanou/;
const CLEARED = /^\s*$/;

// A pause ends on its last tick, not before it and well before the next one. The moments
// are those the page's text changed, which can lag its drawing by a few milliseconds.
const LAG_MS = 5;
function assertLasts(start, end, n) {
  const length = end - start;
  assert.ok(length >= ticks(n) - LAG_MS && length < ticks(n + 1) - 10,
    `a pause of ${n} ticks (${ticks(n).toFixed(1)} ms) took ${length.toFixed(1)} ms`);
}

const pressAlone = async (page, modifier) => {
  await page.keyboard.down(modifier);
  await page.keyboard.up(modifier);
};

test('the pauses last 36, 18 and 91 ticks', async () => {
  const { page, close } = await openPage();
  try {
    await page.keyboard.type('1234.56');
    await page.keyboard.press('Enter');
    const amount = await shownAt(page, AMOUNT_SCREEN);
    const waiting = await shownAt(page, BREAKDOWN_WAITING, amount);
    const table = await shownAt(page, BREAKDOWN_TABLE, waiting);
    assertLasts(amount, waiting, 36);
    assertLasts(waiting, table, 18);
    await page.keyboard.press('Escape');
    const farewell = await shownAt(page, FAREWELL, table);
    assertLasts(farewell, await shownAt(page, CLEARED, farewell), 91);
  } finally {
    await close();
  }
});

test('a modifier key alone ends a pause and puts no key in the queue', async () => {
  const { page, close } = await openPage();
  try {
    // At the entry: the modifiers alone type nothing.
    for (const modifier of ['Shift', 'Control', 'Alt']) await pressAlone(page, modifier);
    await page.keyboard.type('5');
    await waitForText(page, textOf(expectedScreens([text('5')])[0]));
    await page.keyboard.press('Enter');
    const amount = await shownAt(page, AMOUNT_SCREEN);
    await pressAlone(page, 'Shift');
    const waiting = await shownAt(page, BREAKDOWN_WAITING, amount);
    assert.ok(waiting - amount < ticks(36) / 2, `Shift ended the pause after ${waiting - amount} ms`);
    // Nothing was queued: the next pause runs in full.
    assertLasts(waiting, await shownAt(page, BREAKDOWN_TABLE, waiting), 18);
    await page.keyboard.press('Escape');
    const farewell = await shownAt(page, FAREWELL);
    await pressAlone(page, 'Control');
    const cleared = await shownAt(page, CLEARED, farewell);
    assert.ok(cleared - farewell < ticks(91) / 2, `Ctrl ended the farewell after ${cleared - farewell} ms`);
  } finally {
    await close();
  }
});

test('each beep starts a square-wave tone; the error notice follows the third', async () => {
  const { page, close } = await openPage();
  try {
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    const notice = await shownAt(page, /CHYBA/);
    const tones = await page.evaluate(() => window.probe.tones);
    assert.equal(tones.length, 3);
    assert.ok(tones.every((tone) => tone.type === 'square'));
    assert.ok(tones[1].at - tones[0].at >= 199 && tones[2].at - tones[1].at >= 199, 'tones apart');
    assert.ok(notice > tones[2].at);
    await page.keyboard.press('Escape');
    await waitInPage(page, () => window.probe.tones.length === 4, undefined, 10000);
  } finally {
    await close();
  }
});

// A static server on the loopback address for the one file.
async function serve(path) {
  const body = readFileSync(path);
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

test('from disk and from a web server, nothing is requested after the load', async () => {
  const server = await serve(PAGE_PATH);
  try {
    for (const url of [undefined, `http://127.0.0.1:${server.address().port}/skormandubelizor.html`]) {
      const { page, lateRequests, errors, close } = await openPage(url);
      try {
        await page.keyboard.type('12345.67');
        await page.keyboard.press('Enter');
        await shownAt(page, BREAKDOWN_TABLE);
        await page.keyboard.press('Escape');
        await waitInPage(page, () => !document.getElementById('ended').hidden, undefined, 10000);
        assert.deepEqual(lateRequests, []);
        assert.deepEqual(errors, []);
        assert.equal(await page.evaluate(() => document.cookie + localStorage.length + sessionStorage.length), '00');
      } finally {
        await close();
      }
    }
  } finally {
    server.close();
  }
});
