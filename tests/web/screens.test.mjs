// Real key events through the protocol drive the page; at each stop the screen's text in
// the page and every cell's pixels on the canvas must be the headless console's screen
// for the same keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, waitForText, canvasIndices, waitInPage } from './browser.mjs';
import { PALETTE, cellPixels, cellOf } from './vga.mjs';
import { BREAK, char, scan, text, expectedScreens, textOf } from './oracle.mjs';

// One step: what the protocol types, and the PC keys that stand for it.
const typed = (s) => ({ send: async (page) => page.keyboard.type(s), pc: text(s) });
const key = (name, pc, modifiers = []) => ({
  send: async (page) => {
    for (const m of modifiers) await page.keyboard.down(m);
    await page.keyboard.press(name);
    for (const m of [...modifiers].reverse()) await page.keyboard.up(m);
  },
  pc: [pc],
});
const ENTER = key('Enter', char(13));

// The cells whose pixels are not what the screen holds, allowing blinking cells either
// phase and one cell the cursor.
function wrongCells(indices, screen) {
  const wrong = [];
  let cursorSeen = false;
  screen.forEach((row, r) => row.forEach(([code, attribute], c) => {
    const shown = cellOf(indices, r + 1, c + 1);
    if (shown === cellPixels(code, attribute)) return;
    if (attribute & 0x80 && shown === cellPixels(code, attribute, { blinkOn: false })) return;
    const cursor = [14, 8].some((cursorTop) => [true, false].some((blinkOn) =>
      shown === cellPixels(code, attribute, { blinkOn, cursorTop })));
    if (cursor && !cursorSeen) { cursorSeen = true; return; }
    wrong.push(`row ${r + 1} column ${c + 1}`);
  }));
  return wrong;
}

async function expectScreen(page, screen) {
  await waitForText(page, textOf(screen), 20000);
  assert.deepEqual(wrongCells(await canvasIndices(page, PALETTE), screen), []);
}

// Runs the steps; after each group of steps the page must show the headless screen.
async function runScenario(groups, { ends = false } = {}) {
  const { page, errors, close } = await openPage();
  try {
    const scripts = [];
    let keys = [];
    for (const group of groups) {
      keys = [...keys, ...group.flatMap((step) => step.pc)];
      scripts.push(keys);
    }
    const screens = expectedScreens(scripts);
    await expectScreen(page, expectedScreens([[]])[0]);
    for (const [i, group] of groups.entries()) {
      for (const step of group) await step.send(page);
      await expectScreen(page, screens[i]);
    }
    if (ends) {
      const status = await waitInPage(page, () => !document.getElementById('ended').hidden &&
        document.getElementById('ended-status').textContent, undefined, 10000);
      assert.equal(status, '0');
    }
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
}

test('a whole pass: amount, both result screens, a new entry, the farewell and the end', () =>
  runScenario([[typed('1234.56'), ENTER], [typed(' ')], [typed('8888.8'), ENTER],
    [key('Escape', char(27))]], { ends: true }));

test('the error path and a farewell on light grey', () =>
  runScenario([[typed('-5'), ENTER], [typed('x')], [key('Escape', char(27))]], { ends: true }));

test('text that is no number, an overflow, then a valid amount', () =>
  runScenario([[typed('12,50'), ENTER], [typed('1e39'), ENTER], [typed('0.15'), ENTER]]));

// After the break the program takes its key only once its short delay has passed.
const afterBreakDelay = {
  send: (page) => waitInPage(page, () => performance.now() > window.probe.screens.at(-1).at + 300),
  pc: [],
};

test('Ctrl+C breaks off the entry; a key then ends the program', () =>
  runScenario([[typed('12'), key('KeyC', char(3), ['Control'])], [afterBreakDelay, typed('q')]],
    { ends: true }));

test('Ctrl+Pause is Ctrl+Break', () =>
  runScenario([[typed('7'), key('Pause', BREAK, ['Control'])], [afterBreakDelay, ENTER]], { ends: true }));

test('the editing keys of the line editor', () =>
  runScenario([
    [typed('12345'), key('Home', scan(0x47)), key('ArrowRight', scan(0x4d)), key('Insert', scan(0x52)),
      typed('9'), key('End', scan(0x4f)), key('ArrowLeft', scan(0x73), ['Control']),
      key('Delete', scan(0x53)), key('Backspace', char(8))],
    [key('Tab', char(9)), typed('ab cd'), key('ArrowLeft', scan(0x4b)), key('ArrowLeft', scan(0x4b)),
      key('End', scan(0x75), ['Control']), key('F1', scan(0x3b)), key('KeyT', char(20), ['Control'])],
    [key('Escape', char(27)), typed('42'), key('KeyB', char(2), ['Control']), key('KeyA', scan(0x1e), ['Alt']),
      key('ArrowUp', scan(0x48)), key('F5', scan(0x3f), ['Shift'])],
    [ENTER],
  ]));

// Pasted characters arrive together: the editor places them as groups, and a group that
// does not fit refuses all its characters with one beep, where typed keys would fill the
// line to its end.
test('a paste goes through the typed-ahead groups', async () => {
  const { page, errors, close } = await openPage();
  try {
    await page.browserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write',
      'clipboard-sanitized-write']);
    const paste = async (s) => {
      await page.evaluate((t) => navigator.clipboard.writeText(t), s);
      await page.keyboard.down('Control');
      await page.keyboard.down('Shift');
      await page.keyboard.press('KeyV');
      await page.keyboard.up('Shift');
      await page.keyboard.up('Control');
    };
    const [before] = expectedScreens([[]]);
    await waitForText(page, textOf(before));
    const long = '1'.repeat(250);
    await paste(long);
    const [full] = expectedScreens([text(long)]);
    await expectScreen(page, full);
    await paste('2222222222');
    // The ten characters do not fit: one beep, the line as it was.
    await waitInPage(page, () => window.probe.tones.length === 1);
    await page.keyboard.type('3');
    const [after] = expectedScreens([text(long + '3')]);
    await expectScreen(page, after);
    assert.equal(await page.evaluate(() => window.probe.tones.length), 1);
    await paste('4\r\n');
    const [entered] = expectedScreens([[...text(long + '34'), char(13)]]);
    await expectScreen(page, entered);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
