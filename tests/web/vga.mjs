// What a VGA shows for a cell, worked out here from the font file itself and the VGA
// palette, apart from the page's code.
import { readFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';

export const FONT_FILE = '/usr/share/consolefonts/default8x16.psf.gz';

// The 16 colours of the VGA text palette: 0x00, 0xAA, 0x55, 0xFF from its 6-bit levels.
export const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

const font = gunzipSync(readFileSync(FONT_FILE));
// PSF1: a 4-byte header, then 16 bytes a glyph.
export const glyphRow = (code, y) => font[4 + code * 16 + y];

export const WIDTH = 640;

// The palette indices of the 8x16 pixels of a cell, row by row, as canvasIndices gives
// them; blink off shows the foreground as background; cursorTop is the first scan line
// the cursor covers.
export function cellPixels(code, attribute, { blinkOn = true, cursorTop = 16 } = {}) {
  const background = (attribute >> 4) & 7;
  const foreground = attribute & 15;
  const ink = attribute & 0x80 && !blinkOn ? background : foreground;
  let out = '';
  for (let y = 0; y < 16; ++y)
    for (let x = 0; x < 8; ++x) {
      const colour = y >= cursorTop ? foreground : glyphRow(code, y) & (0x80 >> x) ? ink : background;
      out += colour.toString(16);
    }
  return out;
}

// The pixels of one cell (1-based row and column) out of canvasIndices.
export function cellOf(indices, row, column) {
  let out = '';
  for (let y = 0; y < 16; ++y) {
    const at = ((row - 1) * 16 + y) * WIDTH + (column - 1) * 8;
    out += indices.slice(at, at + 8);
  }
  return out;
}
