// The headless console's screens for key scripts, from the tool built beside the page.
import { execFileSync } from 'node:child_process';

const TOOL = new URL('../../build-web/expected_screen.js', import.meta.url).pathname;

// PC keys as the tool reads them.
export const char = (code) => `c${code}`;
export const scan = (code) => `x${code}`;
export const BREAK = 'b';
export const text = (s) => [...s].map((c) => char(c.charCodeAt(0)));

// For each script (a list of PC keys) the screen: 25 rows of 80 [code, attribute].
export function expectedScreens(scripts) {
  const out = execFileSync(process.execPath, ['--no-experimental-fetch', TOOL],
    { input: scripts.map((keys) => keys.join(' ')).join('\n') + '\n' });
  return out.toString().trim().split('\n').map((line) => JSON.parse(line));
}

// The screen's text as the page gives it, code page 437 mapped to Unicode.
const HIGH = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
const LOW = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
export function unicodeOf(code) {
  if (code < 32) return LOW[code];
  if (code === 127) return '⌂';
  if (code < 128) return String.fromCharCode(code);
  return HIGH[code - 128];
}

export function textOf(screen) {
  return screen.map((row) => row.map(([code]) => unicodeOf(code)).join('')).join('\n');
}
