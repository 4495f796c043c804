#pragma once

#include <string>
#include <string_view>

/// Text between the system's wide characters (UTF-16) and the program's UTF-8.
namespace platform {

/// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

/// UTF-8 as UTF-16; a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace platform
