#include "console/terminal/terminal_glyphs.h"

#include "console/screen/cp437.h"

namespace {

// One printable ASCII byte for each code, for terminals that cannot show the code page:
// the shape that comes closest, so that every code still fills exactly one cell.
// Accented letters become their base letter, lines and corners '-', '|', '+' and '=',
// the shades grow denser from light to dark.
constexpr char kStandIns[] =
    // 0x00: the control-code pictures
    " oOv*%^*#o#mfdd*"
    "><|!PS_|^v><L-^v"
    // 0x20-0x7E are ASCII; 0x7F is the house
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    // 0x80: accented letters, currencies, inverted marks, fractions
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    // 0xB0: shades, box drawing, blocks
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_[]\""
    // 0xE0: Greek and mathematics; 0xFF is a blank
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(sizeof kStandIns == 256 + 1, "one stand-in for every code");

}  // namespace

void appendGlyph(std::string& out, std::uint8_t code, bool utf8) {
  if (utf8) {
    appendUtf8(out, cp437ToUnicode(code));
  } else {
    out += kStandIns[code];
  }
}
