/*
 * Turns PC attribute bytes and palette numbers into the text inside terminal colour sequences; the
 * renderer adds the escape bytes around it.
 */
#include "console/terminal/terminal_colors.h"

namespace {

// PC colour numbers run blue-green-cyan-red, the terminal's red-green-yellow-blue.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC text palette as 0xRRGGBB, for terminals that take any colour.
constexpr unsigned kPcPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

// Going from 0x07 to 0x1E without 24-bit colour gives "93;44". Equal attributes give an empty
// string, and an SGR without parameters is a reset, so setAttribute returns before calling for
// those.
std::string sgrParameters(int from, std::uint8_t to, bool trueColor) {
  int fg = to & 15;
  int bg = (to >> 4) & 7;
  bool blink = (to & 0x80) != 0;
  std::string params;
  auto add = [&](int p) {
    if (!params.empty()) params += ';';
    params += std::to_string(p);
  };
  auto addRgb = [&](int selector, int pc) {
    add(selector);
    add(2);
    add((kPcPalette[pc] >> 16) & 0xFF);
    add((kPcPalette[pc] >> 8) & 0xFF);
    add(kPcPalette[pc] & 0xFF);
  };
  bool all = from < 0;
  if (from == -2) add(0);
  if (all || (from & 15) != fg) {
    if (trueColor) {
      addRgb(38, fg);
    } else {
      add(fg < 8 ? 30 + kPcToAnsi[fg] : 90 + kPcToAnsi[fg - 8]);
    }
  }
  if (all || ((from >> 4) & 7) != bg) {
    if (trueColor) {
      addRgb(48, bg);
    } else {
      add(40 + kPcToAnsi[bg]);
    }
  }
  // After -1 or -2 blink is already off, through the reset or the 0 added above, so only turning
  // it on costs a parameter.
  if (all ? blink : ((from & 0x80) != 0) != blink) add(blink ? 5 : 25);
  return params;
}

std::string x11ColorName(int pc) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "rgb:";
  // Red goes first: colour 6, 0xAA5500, becomes "rgb:aa/55/00".
  for (int shift : {16, 8, 0}) {
    const unsigned channel = (kPcPalette[pc] >> shift) & 0xFF;
    if (shift != 16) name += '/';
    name += kHex[channel >> 4];
    name += kHex[channel & 15];
  }
  return name;
}
