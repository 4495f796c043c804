#pragma once

#include <concepts>
#include <initializer_list>
#include <ranges>
#include <string>
#include <string_view>

namespace testing_support {

/// Lines as a test gives them: a braced list, or any range of strings it has made.
template <typename Lines>
concept LineRange = std::ranges::input_range<const Lines> &&
    std::convertible_to<std::ranges::range_reference_t<const Lines>, std::string_view>;

/// Lines each ended in carriage return and line feed, as a DOS editor saves them.
template <LineRange Lines>
std::string DosLines(const Lines& lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
inline std::string DosLines(std::initializer_list<std::string_view> lines) {
  return DosLines<std::initializer_list<std::string_view>>(lines);
}

/// The one line `text`, `count` times.
inline std::string Repeated(std::string_view text, int count) {
  std::string lines;
  for (int at = 0; at < count; ++at) lines += DosLines({text});
  return lines;
}

/// A text file as the program writes one: the lines, the byte 26, and zero filler up to a
/// whole number of 128-byte records.
template <LineRange Lines>
std::string WrittenFile(const Lines& lines) {
  std::string bytes = DosLines(lines) + '\x1a';
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}
inline std::string WrittenFile(std::initializer_list<std::string_view> lines) {
  return WrittenFile<std::initializer_list<std::string_view>>(lines);
}

}  // namespace testing_support
