#include "infocmp.h"

#include <array>
#include <cstdio>

// The capabilities of a terminal's entry as infocmp prints them, one a line, with the
// escapes of the terminfo source turned into bytes.
std::map<std::string, std::string> capabilities(const std::string& terminal) {
  std::string text;
  FILE* pipe = popen(("infocmp -1 -x " + terminal + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return {};
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) text.append(buffer.data(), n);
  pclose(pipe);
  std::map<std::string, std::string> caps;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (line.empty() || line[0] != '\t') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {  // a boolean, or a number with '#'
      caps[line.substr(1, line.find_first_of("#,") - 1)] = "";
      continue;
    }
    std::string value;
    for (std::size_t i = equals + 1; i + 1 < line.size(); ++i) {  // the last byte is ','
      const char c = line[i];
      if (c == '^') {
        value += static_cast<char>(line[++i] & 0x1F);
      } else if (c == '\\') {
        const char e = line[++i];
        if (e == 'E' || e == 'e') value += '\x1B';
        else if (e >= '0' && e <= '7') {
          int code = 0;
          for (int k = 0; k < 3 && line[i] >= '0' && line[i] <= '7'; ++k, ++i) code = code * 8 + (line[i] - '0');
          --i;
          value += static_cast<char>(code == 0 ? 0x80 : code);
        } else value += e;  // \\ \, \^ \:
      } else {
        value += c;
      }
    }
    caps[line.substr(1, equals - 1)] = value;
  }
  return caps;
}

