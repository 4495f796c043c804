// The integer of an item, read from its start: a sign, decimal digits with one point, an
// exponent after E or D, and a mark (% ! #) that changes nothing; or & with H, O or octal
// digits directly, a 16-bit pattern. Blanks, tabs and line feeds are passed over anywhere,
// and letters count in either case. The first character that fits none of this ends the
// number. The decimal value is kept as its digits and a power of ten, so that rounding is
// exact however long the item: the first digit after the point decides it.
#include "textfile/item_value.h"

#include <algorithm>
#include <cstddef>

#include "errortrap/trap.h"

namespace textfile {
namespace {

constexpr std::int64_t kHighestPower = 38;
constexpr std::int64_t kExponentCap = 1'000'000;  // far past any power that still fits
constexpr std::int64_t kIntegerLimit = 32768;

[[noreturn]] void Overflow() { errortrap::RaiseError(errortrap::kOverflow); }

bool IsPassedOver(char c) { return c == ' ' || c == '\t' || c == '\n'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int DigitIn(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// The characters of the number, blanks, tabs and line feeds passed over; 0 at the end.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  char Peek() {
    while (at_ < text_.size() && IsPassedOver(text_[at_])) ++at_;
    return at_ < text_.size() ? Upper(text_[at_]) : '\0';
  }
  void Skip() { ++at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::int16_t Pattern(Reader& reader) {
  int base = 8;
  if (reader.Peek() == 'H') {
    base = 16;
    reader.Skip();
  } else if (reader.Peek() == 'O') {
    reader.Skip();
  }
  std::int32_t value = 0;
  for (int digit = DigitIn(reader.Peek(), base); digit >= 0; digit = DigitIn(reader.Peek(), base)) {
    value = value * base + digit;
    if (value > 0xFFFF) Overflow();
    reader.Skip();
  }
  return static_cast<std::int16_t>(value >= 0x8000 ? value - 0x10000 : value);
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

std::int64_t Exponent(Reader& reader) {
  bool negative = false;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    negative = reader.Peek() == '-';
    reader.Skip();
  }
  std::int64_t exponent = 0;
  while (IsDecimal(reader.Peek())) {
    exponent = std::min(exponent * 10 + (reader.Peek() - '0'), kExponentCap);
    reader.Skip();
  }
  return negative ? -exponent : exponent;
}

// digits x 10^power, rounded half away from zero, as a magnitude capped just past the range.
std::int64_t RoundedMagnitude(std::string_view digits, std::int64_t power) {
  const auto count = static_cast<std::int64_t>(digits.size());
  const std::int64_t whole_digits = count + power;  // digits before the point, zeros included
  std::int64_t magnitude = 0;
  for (std::int64_t at = 0; at < whole_digits && magnitude <= kIntegerLimit; ++at) {
    int digit = at < count ? digits[static_cast<std::size_t>(at)] - '0' : 0;
    magnitude = magnitude * 10 + digit;
  }
  bool half_or_more = whole_digits >= 0 && whole_digits < count &&
                      digits[static_cast<std::size_t>(whole_digits)] >= '5';
  return half_or_more ? magnitude + 1 : magnitude;
}

}  // namespace

std::string StringValue(const Collected& item) {
  if (item.quoted) return item.text;
  std::string_view text = item.text;
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  if (text.front() == '"') {
    text.remove_prefix(1);
    return std::string(text.substr(0, text.find('"')));
  }
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

std::int16_t IntegerValue(std::string_view text) {
  Reader reader(text);
  if (reader.Peek() == '&') {
    reader.Skip();
    return Pattern(reader);
  }
  bool negative = false;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    negative = reader.Peek() == '-';
    reader.Skip();
  }
  std::string digits;
  std::int64_t fraction_digits = 0;
  bool point = false;
  for (char c = reader.Peek();; c = reader.Peek()) {
    if (IsDecimal(c)) {
      digits += c;
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    reader.Skip();
  }
  std::int64_t exponent = 0;
  if (!digits.empty() && (reader.Peek() == 'E' || reader.Peek() == 'D')) {
    reader.Skip();
    exponent = Exponent(reader);
  }
  // A mark (% ! #) may follow; like anything else after the number it changes nothing.
  const std::int64_t power = exponent - fraction_digits;
  if (power > kHighestPower) Overflow();
  std::int64_t magnitude = RoundedMagnitude(digits, power);
  if (magnitude > (negative ? kIntegerLimit : kIntegerLimit - 1)) Overflow();
  return static_cast<std::int16_t>(negative ? -magnitude : magnitude);
}

}  // namespace textfile
