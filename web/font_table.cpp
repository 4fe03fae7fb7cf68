// Build step: turns the PC console font of a PSF file into the page's glyph table, 256
// glyphs of 16 rows, one byte a row with the leftmost pixel in the top bit, as base64 in
// a line of JavaScript. The font's own Unicode table must show that its glyphs stand in
// code page 437 order; a font in another order stops the build.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/screen/cp437.h"

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr std::uint8_t kMode512 = 0x01, kModeHasTable = 0x02;
constexpr std::size_t kGlyphs = 256;
constexpr std::size_t kRows = 16;
constexpr char32_t kSequenceStart = 0xFFFE, kGlyphEnd = 0xFFFF;

int fail(const std::string& why) {
  std::fprintf(stderr, "font_table: %s\n", why.c_str());
  return 1;
}

// The characters the font's table gives for each glyph (sequences left out).
std::vector<std::vector<char32_t>> unicodeTable(const std::vector<std::uint8_t>& font,
                                                std::size_t offset) {
  std::vector<std::vector<char32_t>> table(1);
  bool inSequence = false;
  for (std::size_t i = offset; i + 1 < font.size() && table.size() <= kGlyphs; i += 2) {
    const char32_t c = static_cast<char32_t>(font[i] | (font[i + 1] << 8));
    if (c == kGlyphEnd) {
      table.emplace_back();
      inSequence = false;
    } else if (c == kSequenceStart) {
      inSequence = true;
    } else if (!inSequence) {
      table.back().push_back(c);
    }
  }
  table.resize(kGlyphs);
  return table;
}

bool lists(const std::vector<char32_t>& characters, char32_t c) {
  for (char32_t listed : characters)
    if (listed == c) return true;
  return false;
}

std::string base64(const std::uint8_t* data, std::size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t n = (std::uint32_t{data[i]} << 16) |
                            (i + 1 < size ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (i + 2 < size ? std::uint32_t{data[i + 2]} : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: font_table FONT.psf OUTPUT.js");
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> font{std::istreambuf_iterator<char>(in), {}};
  if (font.size() < kHeaderSize || font[0] != kMagic0 || font[1] != kMagic1)
    return fail(std::string(argv[1]) + " is not a PSF font of the PC console");
  const std::uint8_t mode = font[2];
  if (font[3] != kRows || (mode & kMode512) != 0)
    return fail("the font must have 256 glyphs of 8x16 pixels");
  if ((mode & kModeHasTable) == 0) return fail("the font has no Unicode table to check its order");
  if (font.size() < kHeaderSize + kGlyphs * kRows) return fail("the font is cut short");

  const std::uint8_t* glyphs = font.data() + kHeaderSize;
  const auto table = unicodeTable(font, kHeaderSize + kGlyphs * kRows);
  for (std::size_t code = 1; code < kGlyphs; ++code) {
    const char32_t wanted = cp437ToUnicode(static_cast<std::uint8_t>(code));
    if (!lists(table[code], wanted)) {
      char why[64];
      std::snprintf(why, sizeof why, "glyph %zu is not U+%04X of code page 437", code,
                    static_cast<unsigned>(wanted));
      return fail(why);
    }
  }
  for (std::size_t row = 0; row < kRows; ++row)
    if (glyphs[row] != 0) return fail("glyph 0 is not blank");

  std::ofstream out(argv[2]);
  out << "var VGA_FONT = \"" << base64(glyphs, kGlyphs * kRows) << "\";\n";
  return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
