// The code page table against the C library's own conversion from code page 437, for the codes
// whose glyph it knows: 32 to 126 and 128 to 255. It takes 1 to 31 and 127 for the control
// characters, not for the pictures the screen shows, and 0 for none; the table's own tests
// look at those.
#include "console/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>

namespace {

// The C library's UTF-8 for one code page 437 code, or "" when it converts none.
std::string LibraryGlyph(iconv_t convert, std::uint8_t code) {
  char in = static_cast<char>(code);
  char out[8];
  char* in_at = &in;
  char* out_at = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  if (iconv(convert, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return "";
  }
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

TEST(CodePage, AgreesWithTheCLibrarysCodePage437) {
  iconv_t convert = iconv_open("UTF-8", "CP437");
  ASSERT_NE(reinterpret_cast<std::intptr_t>(convert), -1)
      << "this C library converts no code page 437";
  for (int code = 32; code <= 255; ++code) {
    if (code == 127) continue;
    auto byte = static_cast<std::uint8_t>(code);
    std::string library = LibraryGlyph(convert, byte);
    ASSERT_FALSE(library.empty()) << "code " << code;
    EXPECT_EQ(console::GlyphUtf8(byte), library) << "code " << code;
    // And back: the glyph's character is this code's.
    EXPECT_EQ(console::CodeForCodePoint(console::GlyphCodePoint(byte)), byte) << "code " << code;
  }
  iconv_close(convert);
}

}  // namespace
