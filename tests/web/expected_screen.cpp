// Prints the screens the headless console shows for key scripts, for the browser tests to
// compare with the page. Each line of standard input is one script of PC keys separated by
// blanks: "c65" a character key with code 65, "x59" a key with scan code 59 and no
// character, "b" Ctrl+Break. Each line printed is the screen after that script as JSON,
// 25 rows of 80 [code, attribute] pairs.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_oracle.h"

namespace {

std::vector<Key> parseScript(const std::string& line) {
  std::vector<Key> keys;
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    const auto value = [&word] { return static_cast<std::uint8_t>(std::stoi(word.substr(1))); };
    if (word == "b") keys.push_back(Key::breakEntry());
    else if (word[0] == 'c') keys.push_back(Key::character(value()));
    else if (word[0] == 'x') keys.push_back(Key::extended(value()));
    else throw std::invalid_argument("unknown key " + word);
  }
  return keys;
}

}  // namespace

int main() {
  for (std::string line; std::getline(std::cin, line);) {
    const ScreenModel screen = screenAfterKeys(parseScript(line));
    std::string json = "[";
    for (int row = 1; row <= kScreenRows; ++row) {
      json += row > 1 ? ",[" : "[";
      for (int column = 1; column <= kScreenColumns; ++column) {
        const ScreenCell& cell = screen.cell(row, column);
        if (column > 1) json += ',';
        json += '[' + std::to_string(cell.code) + ',' + std::to_string(cell.attribute) + ']';
      }
      json += ']';
    }
    std::cout << json << "]\n" << std::flush;
  }
}
