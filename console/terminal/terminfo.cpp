#include "console/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The compiled format: a header of six little-endian 16-bit counts, the names, one byte per
// boolean, the numbers (16 or 32 bits), 16-bit offsets of the strings, and the string table.
constexpr int kMagic16 = 0432;
constexpr int kMagic32 = 01036;
constexpr std::size_t kHeaderSize = 12;

// Positions in the standard order of capabilities.
constexpr std::size_t kBackColorErase = 28;
constexpr std::size_t kCursorAddress = 10;
constexpr std::size_t kKeypadLocal = 88;
constexpr std::size_t kKeypadTransmit = 89;

// An entry file is a few kilobytes; a larger one is not an entry.
constexpr std::size_t kMaxEntrySize = 1 << 16;

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> readFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  const bool sized = fstat(fd, &status) == 0 && status.st_size > 0;
  std::string bytes(sized ? std::min(static_cast<std::size_t>(status.st_size), kMaxEntrySize) : 0, '\0');
  std::size_t size = 0;
  for (ssize_t n; size < bytes.size() && (n = read(fd, bytes.data() + size, bytes.size() - size)) > 0;)
    size += static_cast<std::size_t>(n);
  close(fd);
  bytes.resize(size);
  return bytes;
}

int shortAt(std::string_view bytes, std::size_t offset) {
  const auto low = static_cast<unsigned char>(bytes[offset]);
  const auto high = static_cast<unsigned char>(bytes[offset + 1]);
  const int value = low | (high << 8);
  return value >= 0x8000 ? value - 0x10000 : value;  // -1 and -2: absent, cancelled
}

}  // namespace

std::optional<TerminfoEntry> parseTerminfo(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  const int magic = shortAt(bytes, 0);
  if (magic != kMagic16 && magic != kMagic32) return std::nullopt;
  const int counts[5] = {shortAt(bytes, 2), shortAt(bytes, 4), shortAt(bytes, 6),
                         shortAt(bytes, 8), shortAt(bytes, 10)};
  for (int count : counts)
    if (count < 0) return std::nullopt;
  const auto namesSize = static_cast<std::size_t>(counts[0]);
  const auto booleanCount = static_cast<std::size_t>(counts[1]);
  const auto numberCount = static_cast<std::size_t>(counts[2]);
  const auto stringCount = static_cast<std::size_t>(counts[3]);
  const auto tableSize = static_cast<std::size_t>(counts[4]);

  const std::size_t booleans = kHeaderSize + namesSize;
  std::size_t numbers = booleans + booleanCount;
  numbers += numbers % 2;  // the numbers start on an even byte
  const std::size_t offsets = numbers + numberCount * (magic == kMagic32 ? 4 : 2);
  const std::size_t table = offsets + stringCount * 2;
  if (table + tableSize > bytes.size()) return std::nullopt;

  auto text = [&](std::size_t index) -> std::string {
    if (index >= stringCount) return {};
    const int offset = shortAt(bytes, offsets + 2 * index);
    if (offset < 0 || static_cast<std::size_t>(offset) >= tableSize) return {};
    const std::string_view rest = bytes.substr(table + static_cast<std::size_t>(offset),
                                               tableSize - static_cast<std::size_t>(offset));
    const std::size_t end = rest.find('\0');
    return end == std::string_view::npos ? std::string() : std::string(rest.substr(0, end));
  };
  TerminfoEntry entry;
  entry.backColorErase = kBackColorErase < booleanCount && bytes[booleans + kBackColorErase] == 1;
  entry.cursorAddressing = !text(kCursorAddress).empty();
  entry.keypadTransmit = text(kKeypadTransmit);
  entry.keypadLocal = text(kKeypadLocal);
  return entry;
}

std::optional<TerminfoEntry> findTerminfo(std::string_view name) {
  // A name is a file name, never a path.
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos)
    return std::nullopt;
  std::vector<std::string> directories;
  if (const char* own = std::getenv("TERMINFO")) directories.emplace_back(own);
  if (const char* home = std::getenv("HOME")) directories.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS")) {
    std::string_view rest = list;
    for (std::size_t colon; (colon = rest.find(':')) != std::string_view::npos;
         rest.remove_prefix(colon + 1))
      if (colon > 0) directories.emplace_back(rest.substr(0, colon));
    if (!rest.empty()) directories.emplace_back(rest);
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    directories.emplace_back(system);

  static constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(name.front());
  // Entries sit under their first letter, or under its hex code where file names ignore case.
  const std::string subdirectories[] = {std::string(1, name.front()),
                                        {kHex[first >> 4], kHex[first & 15]}};
  for (const std::string& directory : directories) {
    for (const std::string& subdirectory : subdirectories) {
      const std::optional<std::string> bytes =
          readFile(directory + "/" + subdirectory + "/" + std::string(name));
      if (bytes) return parseTerminfo(*bytes);
    }
  }
  return std::nullopt;
}
