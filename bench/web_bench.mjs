// The web edition's targets, measured in the system's headless Chromium: the size of the
// one file, the time from navigation to the complete entry screen, a key press to the
// changed pixels on the canvas, and the wake-ups of an idle page.
// Run through bench/web_bench.sh, which builds the page and installs the driver.
import { readFileSync } from 'node:fs';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { openPage, waitInPage, PAGE_PATH, pause } from '../tests/web/browser.mjs';

const RUNS = Number(process.env.RUNS ?? 9);
const KEYS = 20;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (what, value, target) => console.log(`${what.padEnd(46)} ${String(value).padStart(12)}   ${target}`);

const file = readFileSync(PAGE_PATH);
row('file size, raw (KB)', (file.length / 1024).toFixed(1), '<= 300');
row('file size, gzip -9 (KB)', (gzipSync(file, { level: 9 }).length / 1024).toFixed(1), '<= 120');
row('file size, brotli (KB)', (brotliCompressSync(file).length / 1024).toFixed(1), '');

// Navigation start is the page's time origin: the entry screen is complete when its text
// first shows the prompt.
const startUps = [];
for (let i = 0; i < RUNS; ++i) {
  const { page, close } = await openPage();
  startUps.push(await waitInPage(page, () => {
    const screen = window.probe.screens.find((s) => s.text.includes('Zadejte castku ?'));
    return screen && screen.at;
  }));
  await close();
}
row('navigation to complete entry screen (ms, median)', median(startUps).toFixed(1), '<= 150');
row('  slowest of the runs (ms)', Math.max(...startUps).toFixed(1), '');

const { page, close } = await openPage();
await waitInPage(page, () => window.probe.screens.length > 0);
await page.evaluate(() => {
  window.wakeUps = { timers: 0, frames: 0 };
  const setTimer = window.setTimeout;
  window.setTimeout = (...args) => { window.wakeUps.timers++; return setTimer(...args); };
  const frame = window.requestAnimationFrame;
  window.requestAnimationFrame = (...args) => { window.wakeUps.frames++; return frame(...args); };
});
// For each key: whether the canvas had changed by the first animation frame after the
// keydown, and the time from the keydown to the drawn screen.
await page.evaluate(() => {
  window.keyProbe = [];
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const promptRow = () => context.getImageData(0, 12 * 16, 640, 16).data.join();
  window.addEventListener('keydown', () => {
    const before = promptRow();
    const at = performance.now();
    const drawnBefore = window.probe.screens.length;
    requestAnimationFrame(() => {
      const drawn = window.probe.screens[drawnBefore];
      window.keyProbe.push({ changed: promptRow() !== before, latency: drawn ? drawn.at - at : NaN });
    });
  }, { capture: true });
});
for (let i = 0; i < KEYS; ++i) {
  await page.keyboard.type(String(i % 10));
  await waitInPage(page, (n) => window.keyProbe.length === n, i + 1);
}
const keys = await page.evaluate(() => window.keyProbe);
row('keys whose pixels changed by the next frame', `${keys.filter((k) => k.changed).length}/${KEYS}`, `${KEYS}/${KEYS}`);
row('keydown to drawn screen (ms, median)', median(keys.map((k) => k.latency)).toFixed(2), 'within the frame');

// Wake-ups while waiting: timers and animation frames the page asks for in 3 s, and the
// main thread's busy time, at a screen where only the cursor blinks, one where nothing
// blinks, and one where characters blink.
async function idle(what, toggles) {
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const busy = async () => (await client.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  await page.evaluate(() => { window.wakeUps = { timers: 0, frames: 0 }; });
  const before = await busy();
  await pause(3000);
  const after = await busy();
  const wakeUps = await page.evaluate(() => window.wakeUps);
  row(`idle 3 s, ${what}: timers / frames`, `${wakeUps.timers} / ${wakeUps.frames}`,
    `${toggles} toggles / 0`);
  row(`idle 3 s, ${what}: main thread busy (ms)`, ((after - before) * 1000).toFixed(1), '');
  await client.detach();
}
// The cursor toggles every 8 frames of 70 Hz, blinking characters every 16.
await idle('entry, the cursor blinks', Math.floor(3000 / (8000 / 70)));
await page.keyboard.press('Escape');
await page.keyboard.type('1');
await page.keyboard.press('Enter');
await waitInPage(page, () => window.probe.screens.some((s) => s.text.includes('Hodnota')));
await idle('key wait, nothing blinks', 0);
await page.keyboard.press('Escape');
await waitInPage(page, () => window.probe.screens.some((s) => s.text.includes('Nashledanou')));
await idle('farewell, characters blink', Math.floor(3000 / (16000 / 70)));
await close();
