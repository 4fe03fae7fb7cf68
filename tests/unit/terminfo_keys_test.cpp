#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard/key_decoder.h"
#include "infocmp.h"

namespace {

// PC scan codes, as the PC keyboard gives them.
enum Scan : std::uint8_t {
  F1 = 59, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
  PgDn = 81, Ins = 82, Del = 83, ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104, F11 = 133,
  ShiftF11 = 135, CtrlF11 = 137, AltF11 = 139,
  CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119,
  CtrlPgUp = 132, CtrlUp = 141, CtrlDown = 145, CtrlIns = 146, CtrlDel = 147,
  AltHome = 151, AltUp = 152, AltPgUp = 153, AltLeft = 155, AltRight = 157, AltEnd = 159,
  AltDown = 160, AltPgDn = 161, AltIns = 162, AltDel = 163,
};

// The editing and cursor keys by their capability names: plain, then the modified forms
// xterm's entries list (kIC, kDC3 ...: 2 Shift, 3 Alt, 4 Alt+Shift, 5 Ctrl, 6 Ctrl+Shift,
// 7 Ctrl+Alt). Shift adds nothing on these PC keys; Alt wins over Ctrl, Ctrl over Shift.
struct EditingKey {
  const char* plain;
  const char* modified;
  std::uint8_t scan, ctrl, alt;
};
constexpr EditingKey kEditingKeys[] = {
    {"kich1", "kIC", Ins, CtrlIns, AltIns},     {"kdch1", "kDC", Del, CtrlDel, AltDel},
    {"khome", "kHOM", Home, CtrlHome, AltHome}, {"kend", "kEND", End, CtrlEnd, AltEnd},
    {"kpp", "kPRV", PgUp, CtrlPgUp, AltPgUp},   {"knp", "kNXT", PgDn, CtrlPgDn, AltPgDn},
    {"kcuu1", "kUP", Up, CtrlUp, AltUp},        {"kcud1", "kDN", Down, CtrlDown, AltDown},
    {"kcub1", "kLFT", Left, CtrlLeft, AltLeft}, {"kcuf1", "kRIT", Right, CtrlRight, AltRight},
};

// Function key n (1-12) with modifiers: 0 plain, 1 Shift, 2 Ctrl, 3 Alt.
std::uint8_t functionKey(int n, int modifier) {
  static constexpr std::uint8_t kFirst[] = {F1, ShiftF1, CtrlF1, AltF1};
  static constexpr std::uint8_t kEleventh[] = {F11, ShiftF11, CtrlF11, AltF11};
  return n <= 10 ? static_cast<std::uint8_t>(kFirst[modifier] + n - 1)
                 : static_cast<std::uint8_t>(kEleventh[modifier] + n - 11);
}

// How an entry numbers the function keys beyond F12.
enum class FunctionKeys {
  Xterm,  // kf13-kf24 Shift+F1-F12, kf25-36 Ctrl, kf37-48 Ctrl+Shift, kf49-60 Alt, kf61- Alt+Shift
  Vt220,  // kf13-kf20 are F13-F20, which rxvt and the Linux console send for Shift+F3-F10
};

struct Terminal {
  const char* name;
  FunctionKeys functionKeys;
};
constexpr Terminal kTerminals[] = {
    {"xterm-256color", FunctionKeys::Xterm},        {"screen-256color", FunctionKeys::Xterm},
    {"tmux-256color", FunctionKeys::Xterm},         {"rxvt-unicode-256color", FunctionKeys::Vt220},
    {"st-256color", FunctionKeys::Xterm},           {"linux", FunctionKeys::Vt220},
    {"vte-256color", FunctionKeys::Xterm},          {"foot", FunctionKeys::Xterm},
    {"alacritty", FunctionKeys::Xterm},             {"kitty", FunctionKeys::Xterm},
};

// Every listed key capability with the PC key it stands for.
std::vector<std::pair<std::string, std::uint8_t>> expectedKeys(FunctionKeys functionKeys) {
  std::vector<std::pair<std::string, std::uint8_t>> keys;
  for (const EditingKey& key : kEditingKeys) {
    keys.emplace_back(key.plain, key.scan);
    keys.emplace_back(key.modified, key.scan);
    const std::uint8_t bySuffix[] = {key.alt, key.alt, key.ctrl, key.ctrl, key.alt};
    for (int suffix = 3; suffix <= 7; ++suffix)
      keys.emplace_back(key.modified + std::to_string(suffix), bySuffix[suffix - 3]);
  }
  for (int n = 1; n <= 12; ++n) keys.emplace_back("kf" + std::to_string(n), functionKey(n, 0));
  if (functionKeys == FunctionKeys::Xterm) {
    const int modifierOfGroup[] = {1, 2, 2, 3, 3};  // Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift
    for (int group = 0; group < 5; ++group)
      for (int n = 1; n <= 12; ++n)
        keys.emplace_back("kf" + std::to_string(12 * (group + 1) + n), functionKey(n, modifierOfGroup[group]));
  } else {
    for (int n = 3; n <= 10; ++n) keys.emplace_back("kf" + std::to_string(n + 10), functionKey(n, 1));
  }
  return keys;
}

TEST(TerminfoKeys, EveryKeyOfTheEntriesDecodesToItsPcKey) {
  for (const Terminal& terminal : kTerminals) {
    SCOPED_TRACE(terminal.name);
    const auto caps = capabilities(terminal.name);
    ASSERT_TRUE(caps.count("kich1")) << "infocmp and the entry are installed by scripts/test.sh";
    int checked = 0;
    for (const auto& [capability, scan] : expectedKeys(terminal.functionKeys)) {
      const auto found = caps.find(capability);
      if (found == caps.end()) continue;
      ++checked;
      KeyDecoder decoder;
      std::vector<Key> keys;
      decoder.feed(found->second, Instant{}, keys);
      decoder.expire(Instant{} + KeyDecoder::kEscapeTimeout, keys);
      ASSERT_EQ(keys.size(), 1u) << capability << " " << testing::PrintToString(found->second);
      EXPECT_EQ(keys[0], Key::extended(scan)) << capability << " " << testing::PrintToString(found->second)
                                              << " gave scan " << int{keys[0].scan};
    }
    EXPECT_GE(checked, 22) << "the ten editing keys and F1-F12 at least";
  }
}

}  // namespace
