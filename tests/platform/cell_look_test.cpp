#include "platform/cell_look.h"

#include <gtest/gtest.h>

#include "console/code_page.h"

namespace {

using platform::Look;
using platform::LookOf;

TEST(CellLook, MapsThePcColoursOntoTheTerminals) {
  const struct {
    std::uint8_t attribute = 0;
    int colours = 0;
    Look look;
  } kCases[] = {
      {7, 256, {7, 0, false, false}},    // light grey on black
      {1, 256, {4, 0, false, false}},    // blue: the PC puts it first
      {3, 256, {6, 0, false, false}},    // cyan
      {4, 256, {1, 0, false, false}},    // red
      {6, 256, {3, 0, false, false}},    // brown is the terminal's dark yellow
      {14, 256, {11, 0, false, false}},  // yellow: bright dark yellow
      {15, 16, {15, 0, false, false}},
      {130, 256, {2, 0, false, true}},  // colour 18: green, blinking
      {132, 256, {1, 0, false, true}},  // colour 20: red, blinking
      {14, 8, {3, 0, true, false}},     // eight colours: bright is bold
      {9, 8, {4, 0, true, false}},
      {0x17, 8, {7, 4, false, false}},  // a blue background
      {14, 0, {-1, -1, true, false}},   // no colours at all
      {0x87, 0, {-1, -1, false, true}},
  };
  for (const auto& c : kCases) {
    Look look = LookOf(c.attribute, c.colours);
    EXPECT_EQ(look, c.look) << "attribute " << int{c.attribute} << ", " << c.colours
                            << " colours: got " << look.foreground << "/" << look.background
                            << (look.bold ? " bold" : "") << (look.blink ? " blink" : "");
  }
}

TEST(CellLook, ShowsCodePage437Glyphs) {
  EXPECT_EQ(platform::GlyphText(0, true), " ");
  EXPECT_EQ(platform::GlyphText(3, true), "\u2665");    // heart
  EXPECT_EQ(platform::GlyphText(27, true), "\u2190");   // left arrow
  EXPECT_EQ(platform::GlyphText(155, true), "\u00a2");  // cent sign, not the 8-bit CSI
  EXPECT_EQ(platform::GlyphText('A', true), "A");
  EXPECT_EQ(platform::GlyphText('A', false), "A");
  EXPECT_EQ(platform::GlyphText(130, false), "e");
}

TEST(CellLook, NoCodeEverGoesOutAsAControl) {
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    std::string_view ascii = platform::GlyphText(c, false);
    ASSERT_EQ(ascii.size(), 1u) << code;
    EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7f) << code;
    char32_t shown = console::GlyphCodePoint(c);
    EXPECT_FALSE(shown < 0x20 || (shown >= 0x7f && shown < 0xa0)) << code;
    for (char byte : platform::GlyphText(c, true)) {
      auto b = static_cast<unsigned char>(byte);
      EXPECT_FALSE(b < 0x20 || b == 0x7f) << code;
    }
  }
}

}  // namespace
