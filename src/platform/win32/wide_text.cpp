/*
 * Converts in two passes: the first call, given no buffer, only measures, and the second fills a
 * string of exactly that size.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform {

std::string Utf8FromWide(std::wstring_view wide) {
  // The system call treats a length of zero as an error, so empty text never reaches it.
  if (wide.empty()) return {};
  auto units = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  auto bytes = static_cast<int>(utf8.size());
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), length);
  return wide;
}

}  // namespace platform
