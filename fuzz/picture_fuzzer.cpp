// One single-precision value through one picture: the field has the picture's width, its
// characters, point and sign where they belong, and reads back within half a unit of its
// last place of the value's exact binary magnitude (exactly the value rounded half away
// from zero for the program's two pictures). The check works in exact decimal arithmetic
// of its own.
//
// Input: four bytes of the value's bit pattern, one byte choosing the picture (the money
// picture, the count picture, or one built from the next two bytes); missing bytes are 0.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/picture/picture.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// A non-negative decimal number with kScale digits after the point, exactly.
class Decimal {
 public:
  static constexpr int kScale = 200;  // 2^-149 has 149 decimal places
  static constexpr int kDigits = kScale + 60;

  // digit * 10^power
  static Decimal unit(int digit, int power) {
    Decimal d;
    d.digits_[index(power)] = static_cast<std::uint8_t>(digit);
    return d;
  }

  // The exact magnitude of a finite single.
  static Decimal of(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t exponentField = (bits >> 23) & 0xFF;
    std::uint32_t m = bits & 0x7FFFFF;
    int q = -149;
    if (exponentField != 0) {
      m |= 0x800000;
      q = static_cast<int>(exponentField) - 150;
    }
    // m * 2^q = m * 5^-q * 10^q for q < 0: the integer m * 5^-q is built in the lowest
    // digits, then moved up to the power q.
    const int lowest = q >= 0 ? 0 : -kScale;
    Decimal d;
    for (int p = lowest; m != 0; ++p, m /= 10) d.digits_[index(p)] = static_cast<std::uint8_t>(m % 10);
    if (q >= 0) {
      for (int i = 0; i < q; ++i) d.multiply(2);
      return d;
    }
    for (int i = 0; i < -q; ++i) d.multiply(5);
    d.shiftUp(kScale + q);
    return d;
  }

  // The digits of an integer N times 10^power.
  static Decimal ofDigits(std::string_view digits, int power) {
    Decimal d;
    int p = power;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++p)
      d.digits_[index(p)] = static_cast<std::uint8_t>(*it - '0');
    return d;
  }

  friend int compare(const Decimal& a, const Decimal& b) {
    for (int i = kDigits; i-- > 0;) {
      const auto at = static_cast<std::size_t>(i);
      if (a.digits_[at] != b.digits_[at]) return a.digits_[at] < b.digits_[at] ? -1 : 1;
    }
    return 0;
  }

  friend Decimal operator+(Decimal a, const Decimal& b) {
    int carry = 0;
    for (std::size_t i = 0; i < kDigits; ++i) {
      const int t = a.digits_[i] + b.digits_[i] + carry;
      a.digits_[i] = static_cast<std::uint8_t>(t % 10);
      carry = t / 10;
    }
    return a;
  }

  // |a - b|
  friend Decimal distance(const Decimal& a, const Decimal& b) {
    Decimal big = compare(a, b) >= 0 ? a : b;
    const Decimal& small = compare(a, b) >= 0 ? b : a;
    int borrow = 0;
    for (std::size_t i = 0; i < kDigits; ++i) {
      int t = big.digits_[i] - small.digits_[i] - borrow;
      borrow = t < 0 ? 1 : 0;
      big.digits_[i] = static_cast<std::uint8_t>(t + 10 * borrow);
    }
    return big;
  }

  // The power of ten of the leading digit; 0 for zero.
  int leadingPower() const {
    for (int i = kDigits; i-- > 0;)
      if (digits_[static_cast<std::size_t>(i)] != 0) return i - kScale;
    return 0;
  }

 private:
  static std::size_t index(int power) {
    require(power >= -kScale && power < kDigits - kScale, "decimal within its digits");
    return static_cast<std::size_t>(power + kScale);
  }

  void multiply(int f) {
    int carry = 0;
    for (auto& digit : digits_) {
      const int t = digit * f + carry;
      digit = static_cast<std::uint8_t>(t % 10);
      carry = t / 10;
    }
    require(carry == 0, "no overflow of the decimal");
  }

  void shiftUp(int places) {
    std::copy_backward(digits_.begin(), digits_.end() - places, digits_.end());
    std::fill(digits_.begin(), digits_.begin() + places, std::uint8_t{0});
  }

  std::array<std::uint8_t, kDigits> digits_{};
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

// A number the field shows: its digits as one integer times 10^power.
struct Shown {
  std::string digits;
  int power = 0;
  int lastPlace = 0;  // the power of ten of the last digit shown
};

// The field "%", "-", integer digits, then "." and the decimal places when the picture
// has a point; `at` stands after the sign. Checks the layout and gives the number.
Shown readFixed(const PictureField& field, std::string_view text, std::size_t at) {
  const std::size_t integerDigits = digitRun(text, at);
  require(integerDigits <= 1 || text[at] != '0', "no leading zeros");
  Shown shown;
  shown.digits = std::string(text.substr(at, integerDigits));
  at += integerDigits;
  if (field.hasPoint) {
    require(at < text.size() && text[at] == '.', "the point after the integer digits");
    ++at;
    const auto places = static_cast<std::size_t>(field.decimalPlaces);
    require(digitRun(text, at) == places && at + places == text.size(), "the decimal places");
    shown.digits += text.substr(at);
  } else {
    require(at == text.size(), "nothing after the integer digits");
  }
  shown.power = -field.decimalPlaces;
  shown.lastPlace = -field.decimalPlaces;
  return shown;
}

// "d.ddd" with one significant digit per digit position, then "E+" and two or more digits.
Shown readExponentForm(const PictureField& field, std::string_view text, std::size_t at) {
  const int significant = field.integerPositions + field.decimalPlaces;
  Shown shown;
  require(at < text.size() && isDigit(text[at]) && text[at] != '0', "a leading digit");
  shown.digits += text[at++];
  if (significant > 1) {
    require(at < text.size() && text[at] == '.', "the point after the leading digit");
    ++at;
    const std::size_t decimals = digitRun(text, at);
    require(static_cast<int>(decimals) == significant - 1, "one digit per position");
    shown.digits += text.substr(at, decimals);
    at += decimals;
  }
  require(text.substr(at, 2) == "E+", "the exponent marker");
  at += 2;
  const std::size_t exponentDigits = digitRun(text, at);
  require(exponentDigits >= 2 && at + exponentDigits == text.size(), "the exponent digits");
  const int exponent = std::atoi(std::string(text.substr(at)).c_str());
  shown.power = exponent - (significant - 1);
  shown.lastPlace = shown.power;
  return shown;
}

void checkField(std::string_view picture, const PictureField& field, float value,
                bool programPicture) {
  const std::string text = formatPicture(picture, value);
  require(text.find_first_not_of(" 0123456789.-%E+") == std::string::npos, "field characters");
  const bool negative = value < 0.0f;
  const int sign = negative ? 1 : 0;
  const std::size_t width = static_cast<std::size_t>(field.integerPositions) +
                            (field.hasPoint ? 1 : 0) +
                            static_cast<std::size_t>(field.decimalPlaces);
  Shown shown;
  if (text.front() != '%') {
    require(text.size() == width, "the field's width");
    std::size_t at = text.find_first_not_of(' ');
    require(at != std::string::npos, "not only blanks");
    if (field.hasPoint)
      require(text[static_cast<std::size_t>(field.integerPositions)] == '.', "point position");
    require((text[at] == '-') == negative, "a minus sign exactly for a negative value");
    at += static_cast<std::size_t>(sign);
    const std::size_t integerDigits = digitRun(text, at);
    if (field.integerPositions - sign >= 1) require(integerDigits >= 1, "a 0 before the point");
    shown = readFixed(field, text, at);
  } else {
    std::size_t at = 1;
    require((at < text.size() && text[at] == '-') == negative, "the sign behind the %");
    at += static_cast<std::size_t>(sign);
    if (text.find('E') == std::string::npos) {
      const int integerDigits = static_cast<int>(digitRun(text, at));
      const int excess = integerDigits + sign - field.integerPositions;
      require(excess >= 1 && excess <= 4, "% only for one to four positions too many");
      shown = readFixed(field, text, at);
    } else {
      shown = readExponentForm(field, text, at);
      const int integerDigits = shown.power + static_cast<int>(shown.digits.size());
      require(integerDigits + sign - field.integerPositions >= 5,
              "the exponent form only for five or more positions too many");
    }
  }

  const Decimal exact = Decimal::of(value);
  const Decimal read = Decimal::ofDigits(shown.digits, shown.power);
  const Decimal off = distance(read, exact);
  Decimal allowed = Decimal::unit(5, shown.lastPlace - 1);
  // The digits beyond the 16th significant one are rounded first; the program's pictures
  // never show so many that it matters.
  if (!programPicture) allowed = allowed + Decimal::unit(5, exact.leadingPower() - 16);
  const int against = compare(off, allowed);
  require(against <= 0, "read back within half a unit of the last place");
  if (programPicture && against == 0)
    require(compare(read, exact) > 0, "an exact half goes away from zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 7> input{};
  std::memcpy(input.data(), data, std::min(size, input.size()));
  std::uint32_t bits = 0;
  std::memcpy(&bits, input.data(), sizeof bits);
  const auto value = std::bit_cast<float>(bits);
  if (!std::isfinite(value)) return 0;

  std::string picture;
  bool programPicture = true;
  switch (input[4] % 4) {
    case 0: picture = "######.##"; break;
    case 1: picture = "##"; break;
    default: {
      programPicture = false;
      const std::size_t integers = input[5] % 26;
      const std::size_t places = input[6] % 26;
      picture = std::string(integers, '#');
      if (input[4] % 4 == 3) picture += '.' + std::string(places, '#');
    }
  }
  PictureField field;
  try {
    field = parsePicture(picture);
  } catch (const IllegalFunctionCall&) {
    const std::size_t digits = static_cast<std::size_t>(std::count(picture.begin(), picture.end(), '#'));
    require(digits == 0 || picture.size() > 24, "only a picture without a usable field is refused");
    return 0;
  }
  require(field.integerPositions + (field.hasPoint ? 1 : 0) + field.decimalPlaces ==
              static_cast<int>(picture.size()), "the whole picture is the field");
  checkField(picture, field, value, programPicture);
  return 0;
}
