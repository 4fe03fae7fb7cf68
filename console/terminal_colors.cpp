/*
 * Builds the SGR parameters that turn one PC attribute into another, naming only what differs;
 * equal attributes give an empty string.
 */
#include "console/terminal_colors.h"

namespace {

// PC colour numbers run blue-green-cyan-red, the terminal's red-green-yellow-blue.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string sgrParameters(int from, std::uint8_t to, bool /*trueColor*/) {
  int fg = to & 15;
  int bg = (to >> 4) & 7;
  bool blink = (to & 0x80) != 0;
  std::string params;
  auto add = [&](int p) {
    if (!params.empty()) params += ';';
    params += std::to_string(p);
  };
  // A negative `from` means no known colours, so both are sent; -2 also resets first.
  bool all = from < 0;
  if (from == -2) add(0);
  // From 0x07 to 0x0C gives "91": 90 + kPcToAnsi[4].
  if (all || (from & 15) != fg) add(fg < 8 ? 30 + kPcToAnsi[fg] : 90 + kPcToAnsi[fg - 8]);
  if (all || ((from >> 4) & 7) != bg) add(40 + kPcToAnsi[bg]);
  if (all ? blink : ((from & 0x80) != 0) != blink) add(blink ? 5 : 25);
  return params;
}
