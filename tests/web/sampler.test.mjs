// The sampler page shows every glyph in its own colours; its canvas must show the font's
// glyphs in the VGA palette, blink at the VGA's rate and draw both cursor shapes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, fileUrl, SAMPLER_PATH, canvasIndices, waitInPage } from './browser.mjs';
import { PALETTE, cellPixels, cellOf } from './vga.mjs';

let session;
before(async () => {
  session = await openPage(fileUrl(SAMPLER_PATH));
  await waitInPage(session.page, () => document.getElementById('screen-text').innerText.startsWith(' ☺☻'));
});
after(() => session.close());

// The cell of code `code` in the sampler's block, and its attribute.
const place = (code) => ({ row: Math.floor(code / 16) + 1, column: (code % 16) + 1 });
const attributeOf = (code) => {
  const { row, column } = place(code);
  return (row > 8 ? 0x80 : 0) | (((row - 1) % 8) << 4) | (column - 1);
};

test('every glyph of the font, in its cell and colours', async () => {
  const indices = await canvasIndices(session.page, PALETTE);
  const wrong = [];
  for (let code = 0; code < 256; ++code) {
    const { row, column } = place(code);
    const shown = cellOf(indices, row, column);
    const attribute = attributeOf(code);
    const phases = [cellPixels(code, attribute), cellPixels(code, attribute, { blinkOn: false })];
    if (!phases.includes(shown)) wrong.push(code);
  }
  assert.deepEqual(wrong, []);
});

test('all 16 colours of the VGA palette and no other', async () => {
  const indices = await canvasIndices(session.page, PALETTE);
  assert.equal(indices.indexOf('?'), -1);
  for (let colour = 0; colour < 16; ++colour) assert.ok(indices.includes(colour.toString(16)), `colour ${colour}`);
});

// Blinking characters toggle every 16 frames of 70 Hz, the cursor every 8, both starting
// visible. Samples close to a toggle may show either phase: the timer that draws it may
// run late, or a millisecond early.
const FRAME_MS = 1000 / 70;
const phaseOn = (t, frames) => Math.floor(t / FRAME_MS / frames) % 2 === 0;
const LATE_MS = 40;
const EARLY_MS = 5;

test('blinking characters and the cursor keep the VGA phases', async () => {
  const blinking = place(0x81);  // a glyph with ink, in blue on black, blinking
  const samples = await session.page.evaluate(({ row, column }) => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const out = [];
    const started = performance.now();
    // Ink of the glyph at scan line 11 of its cell, and the cursor's line 15 at row 20, column 10.
    const ink = (x, y) => context.getImageData(x, y, 1, 1).data[2] > 0;
    const glyphInk = [...Array(8).keys()].map((x) => [(column - 1) * 8 + x, (row - 1) * 16 + 11]);
    (function sample() {
      const t = performance.now();
      out.push({ t, characters: glyphInk.some(([x, y]) => ink(x, y)),
                 cursor: context.getImageData(9 * 8 + 3, 19 * 16 + 15, 1, 1).data[0] > 0 });
      if (t - started < 1500) requestAnimationFrame(sample); else resolve(out);
    })();
  }), blinking);
  for (const [what, frames] of [['characters', 16], ['cursor', 8]]) {
    const settled = samples.filter(({ t }) => phaseOn(t + EARLY_MS, frames) === phaseOn(t - LATE_MS, frames));
    const wrong = settled.filter((s) => s[what] !== phaseOn(s.t, frames));
    assert.deepEqual(wrong, [], what);
    assert.ok(settled.some((s) => s[what]) && settled.some((s) => !s[what]), `${what} shows both phases`);
  }
});

test('the cursor is the two bottom scan lines, then the lower half', async () => {
  const cursorCell = async () => cellOf(await canvasIndices(session.page, PALETTE), 20, 10);
  const shows = async (cursorTop) => {
    for (const deadline = Date.now() + 5000; Date.now() < deadline;)
      if ((await cursorCell()) === cellPixels(32, 0x07, { cursorTop })) return true;
    return false;
  };
  assert.ok(await shows(14), 'underline');
  await session.page.keyboard.press('KeyA');
  assert.ok(await shows(8), 'lower half');
});
