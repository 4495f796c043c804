/*
 * Tells what an item or a line looks like from its bytes: empty, a count, another number or text,
 * and for lines a comment, curly quotes or UTF-16. ShapeOf tests in a fixed order, so each test
 * may rely on the earlier ones having failed. No state is kept between calls.
 */
#include "check/item_shape.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

#include "errortrap/trap.h"
#include "run/standard_error_line.h"
#include "textfile/item_value.h"

namespace check {
namespace {

// A count written as a sign and digits only, blanks, tabs and line feeds aside.
bool IsPlainCount(std::string_view text) {
  // Blanks inside go too, so "1 2" passes as 12 does. In "--5" the first byte that is no sign is
  // at 2, not 1, so no sign is skipped and the digit test fails.
  std::string bare;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') bare += c;
  }
  std::size_t digits = bare.find_first_not_of("+-") == 1 ? 1 : 0;
  // Only empty text stops here; a lone sign fails the digit test below.
  if (digits == bare.size()) return false;
  return bare.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Text the reader takes as a number of its own: a sign, a digit, a point or `&` first.
bool BeginsAsNumber(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\n");
  return first != std::string_view::npos &&
         std::string_view("+-.&0123456789").find(text[first]) != std::string_view::npos;
}

bool IsCurly(char32_t code_point, bool single_too) {
  return code_point == 0x201C || code_point == 0x201D || code_point == 0x201E ||
         (single_too && (code_point == 0x2018 || code_point == 0x2019));
}

}  // namespace

bool IsCurlyQuote(char32_t code_point) { return IsCurly(code_point, true); }

bool IsCount(Role role) { return role == Role::kOptionCount || role == Role::kCommandCount; }

Shape ShapeOf(const Item& item) {
  bool counted = IsCount(item.role);
  std::string value = counted ? item.collected.text : textfile::StringValue(item.collected);
  // With an empty set any byte counts as found, so a text of blanks alone is not empty, while a
  // count of blanks is.
  if (value.find_first_not_of(counted ? " \t\n" : "") == std::string::npos) return Shape::kEmpty;
  // Quotes settle it before digits are looked at: a quoted 3 is text.
  if (item.collected.quoted) return Shape::kText;
  if (IsPlainCount(value)) return Shape::kCount;
  return BeginsAsNumber(value) ? Shape::kNumber : Shape::kText;
}

std::optional<int> CountValue(std::string_view text) {
  try {
    return textfile::IntegerValue(text);
  } catch (const errortrap::Failure&) {
    return std::nullopt;
  }
}

bool IsRemark(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  std::string_view text = line.substr(first);
  if (text.starts_with("::")) return true;
  // REM is a word: a line that begins REMOTE is none.
  auto upper = [](char c) {
    // toupper takes only unsigned char values and EOF, so a byte from 0x80 up must not reach it as
    // a negative char.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  // The size tests come first, so neither "RE" nor a bare "REM" is read past its end.
  return text.size() >= 3 && upper(text[0]) == 'R' && upper(text[1]) == 'E' &&
         upper(text[2]) == 'M' && (text.size() == 3 || text[3] == ' ' || text[3] == '\t');
}

bool IsCommentLine(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  std::string_view text = line.substr(first);
  return text.starts_with(';') || text.starts_with('#') || text.starts_with("//") || IsRemark(text);
}

bool HoldsCurlyQuote(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) < 0x80) continue;
    char32_t code_point = 0;
    std::size_t length = run::Utf8LetterLength(text.substr(at), code_point);
    if (length != 0 && IsCurly(code_point, false)) return true;
    // The loop's own step passes the letter's last byte; a byte that begins no letter is passed
    // alone.
    if (length > 1) at += length - 1;
  }
  return false;
}

bool OpensWithCurlyQuote(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  char32_t code_point = 0;
  return first != std::string_view::npos &&
         run::Utf8LetterLength(text.substr(first), code_point) != 0 && IsCurly(code_point, true);
}

bool IsUtf16(std::string_view first) {
  if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) return true;
  // Without a mark: text of one-byte letters, each beside a zero byte.
  if (first.size() < 8) return false;
  std::size_t zeros_odd = 0;
  std::size_t zeros_even = 0;
  for (std::size_t at = 0; at + 1 < first.size(); at += 2) {
    // A pair of two zero bytes counts for neither side, so zero filling does not pass for letters.
    if (first[at] == '\0' && first[at + 1] != '\0') ++zeros_even;
    if (first[at + 1] == '\0' && first[at] != '\0') ++zeros_odd;
  }
  std::size_t pairs = first.size() / 2;
  // Nine pairs in ten must have their zero on the same side: of 20 pairs, 18 are enough and 17 are
  // not.
  return std::max(zeros_odd, zeros_even) * 10 >= pairs * 9;
}

}  // namespace check
