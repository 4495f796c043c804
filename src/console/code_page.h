#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

/// The glyph of a code page 437 code as UTF-8; codes 0 and 32 are a blank.
std::string_view GlyphUtf8(std::uint8_t code);
/// Each byte of `bytes` as the UTF-8 glyph of its code, so that no byte acts as a control.
std::string GlyphsUtf8(std::string_view bytes);

/// A Unicode character as UTF-8.
std::string EncodeUtf8(char32_t code_point);

/// The Unicode character of a code page 437 code (code 0 gives a blank).
char32_t GlyphCodePoint(std::uint8_t code);

/// A plain ASCII stand-in for the glyph, for a display that cannot show UTF-8: printable ASCII
/// as itself, every other code as a printable character near its picture (never a control).
char GlyphAscii(std::uint8_t code);

/// The code page 437 code whose glyph is this Unicode character, if the table holds one.
/// Printable ASCII maps to itself; the pictures of 1-31 and 127 map to those codes.
std::optional<std::uint8_t> CodeForCodePoint(char32_t code_point);

}  // namespace console
