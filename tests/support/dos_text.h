#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace testing_support {

/// Lines each ended in carriage return and line feed, as a DOS editor saves them.
inline std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

/// The one line `text`, `count` times.
inline std::string Repeated(std::string_view text, int count) {
  std::string lines;
  for (int at = 0; at < count; ++at) lines += DosLines({text});
  return lines;
}

/// A text file as the program writes one: the lines, the byte 26, and zero filler up to a
/// whole number of 128-byte records.
inline std::string WrittenFile(std::initializer_list<std::string_view> lines) {
  std::string bytes = DosLines(lines) + '\x1a';
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

}  // namespace testing_support
