/*
 * Tests FillColourScheme, which fills an image-sized table of colours for a scheme number,
 * brightness and hue, and the HueColour wheel it builds on. The hue cases show the packing: hue 0
 * gives 0x0000FF and hue 240 gives 0xFF0000, so red is the low byte and blue the third. Single
 * colours, vertical gradients with a centred row 0, and hue-driven schemes are checked at chosen
 * pixels, and unknown schemes must give black.
 */
#include "lighting/ColourSchemes.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvid {
namespace {

class Scheme {
 public:
  // The table is pre-filled with 0xABCDEF so that any pixel the fill leaves untouched breaks
  // Uniform or the colour checks.
  Scheme(int scheme, int brightness = 100, int hue = 0) : table_(kImagePixels, 0xABCDEF) {
    FillColourScheme(scheme, brightness, hue, table_.data());
  }
  // The table is row-major: in these tests columns run from 0 to 255 and rows from 0 to 63.
  uint32_t At(int column, int row) const { return table_[row * kImageWidth + column]; }
  bool Uniform() const {
    for (uint32_t c : table_)
      if (c != table_[0]) return false;
    return true;
  }
  const std::vector<uint32_t>& Table() const { return table_; }

 private:
  std::vector<uint32_t> table_;
};

TEST(ColourSchemes, SingleColoursAreScaledByTheBrightness) {
  const struct {
    int scheme;
    uint32_t colour;  // at brightness 100: 255 becomes 254, 64 becomes 63
  } cases[] = {{0, 0x000000}, {1, 0xFEFEFE}, {2, 0x0000FE}, {3, 0x003FFE}, {4, 0x00FEFE},
               {5, 0x00FE00}, {6, 0xFEFE00}, {7, 0xFE0000}, {8, 0xFE003F}};
  for (const auto& c : cases) {
    const Scheme scheme(c.scheme);
    EXPECT_TRUE(scheme.Uniform()) << c.scheme;
    EXPECT_EQ(scheme.At(0, 0), c.colour) << c.scheme;
  }
  // Brightness scales each channel: 50 turns 255 into 0x7F (127). Values below 0 or above 100 are
  // clamped, as the next lines show.
  EXPECT_EQ(Scheme(1, 50).At(9, 9), 0x7F7F7Fu);
  EXPECT_EQ(Scheme(1, 0).At(9, 9), 0x000000u);
  EXPECT_EQ(Scheme(1, 250).At(9, 9), 0xFEFEFEu);  // brightness above 100 counts as 100
  EXPECT_EQ(Scheme(1, -5).At(9, 9), 0x000000u);
}

// For gradient schemes, row 63 holds the first colour and row 1 the last. Row 0 is separate: it
// runs from the first colour at the centre to the last colour at both edges.
TEST(ColourSchemes, GradientsRunFromTheBottomRowUpAndRowZeroFromTheCentreOut) {
  const struct {
    int scheme;
    uint32_t bottom, middle, top, centre, edge;  // rows 63, 32, 1; row 0 at 127 and 0
  } cases[] = {
      {9, 0x00FE00, 0x00FEFE, 0x0000FE, 0x00FE00, 0x0000FE},   // green, yellow, red
      {10, 0x00FE00, 0xFEFEFE, 0x0000FE, 0x00FE00, 0x0000FE},  // green, white, red
      {11, 0xFE0000, 0xFEFE00, 0xFEFEFE, 0xFE0000, 0xFEFEFE},  // blue, cyan, white
      {12, 0x0000FE, 0xFEFEFE, 0xFE0000, 0x0000FE, 0xFE0000},  // red, white, blue
      {13, 0x0000FE, 0x7FFE00, 0xFE00FE, 0x0000FE, 0xFE00FE},  // red ... cyan ... magenta
      {14, 0xFE00FE, 0x7FFE00, 0x0000FE, 0xFE00FE, 0x0000FE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    const Scheme scheme(c.scheme);
    EXPECT_EQ(scheme.At(100, 63), c.bottom);
    EXPECT_EQ(scheme.At(100, 32), c.middle);
    EXPECT_EQ(scheme.At(100, 1), c.top);
    // Columns 127 and 128 match because row 0 is symmetric about the centre.
    EXPECT_EQ(scheme.At(127, 0), scheme.At(128, 0));
    EXPECT_NE(scheme.At(127, 0), 0u);
    EXPECT_EQ(scheme.At(0, 0), c.edge);
    EXPECT_EQ(scheme.At(255, 0), c.edge);
    EXPECT_EQ(scheme.At(0, 40), scheme.At(255, 40));  // rows are level
  }
  // Near the centre of row 0 the first colour dominates.
  const uint32_t centre = Scheme(13).At(127, 0);
  // 0xFE in the red byte and green below 10 mean that scheme 13's first colour, red, has barely
  // begun to fade.
  EXPECT_EQ(centre & 0xFF, 0xFEu);
  EXPECT_LT((centre >> 8) & 0xFF, 10u);
}

TEST(ColourSchemes, HueSchemesRotateWithTheHue) {
  const struct {
    int scheme, hue, column, row;
    uint32_t colour;
  } cases[] = {
      {19, 0, 0, 0, 0x0000FE},    {19, 120, 9, 9, 0x00FE00}, {19, 240, 9, 9, 0xFE0000}, {19, 420, 9, 9, 0x00FEFE},
      {16, 0, 16, 5, 0xFE0000},   // hue 256 - 16 = 240
      {16, 20, 16, 5, 0xFE0054},  // 260
      {17, 0, 200, 32, 0x0000FE}, // right of (128, 32): angle 0
      {17, 0, 128, 63, 0x00FE7F}, // below it: 90 degrees
      {17, 90, 200, 32, 0x00FE7F},
      {18, 0, 128, 0, 0xFE007F},  // straight above (128, 64): 270 degrees
  };
  for (const auto& c : cases)
    EXPECT_EQ(Scheme(c.scheme, 100, c.hue).At(c.column, c.row), c.colour)
        << c.scheme << " hue " << c.hue << " at " << c.column << "," << c.row;

  // Scheme 15 changes with the hue and keeps one colour down each column.
  EXPECT_NE(Scheme(15, 100, 0).Table(), Scheme(15, 100, 90).Table());
  EXPECT_EQ(Scheme(15, 100, 0).At(40, 0), Scheme(15, 100, 0).At(40, 63));  // one colour per column
  // Scheme 20 is uniform and equals column 1 of scheme 15 at the same hue.
  EXPECT_TRUE(Scheme(20, 100, 45).Uniform());
  EXPECT_EQ(Scheme(20, 100, 45).At(0, 0), Scheme(15, 100, 45).At(1, 0));
  // Brightness 50 also scales the hue schemes: 0xFE red becomes 0x7F.
  EXPECT_EQ(Scheme(19, 50, 0).At(0, 0), 0x00007Fu);
}

TEST(ColourSchemes, AnUnknownSchemeIsBlack) {
  for (int scheme : {-1, 21, 1000}) {
    // The fill overwrites the 0xABCDEF pre-fill with black, so an unknown scheme never leaves
    // stale pixels.
    const Scheme table(scheme);
    EXPECT_TRUE(table.Uniform());
    EXPECT_EQ(table.At(0, 0), 0u);
  }
}

TEST(HueColour, SixCornersOfTheColourWheel) {
  const struct {
    double hue;
    uint32_t colour;
  } cases[] = {{0, 0x0000FF},   {60, 0x00FFFF},  {120, 0x00FF00}, {180, 0xFFFF00},
               {240, 0xFF0000}, {300, 0xFF00FF}, {360, 0x0000FF}, {-60, 0xFF00FF}};
  // HueColour is not scaled by brightness, so channels reach 0xFF. 360 wraps to 0 and -60 wraps to
  // 300.
  for (const auto& c : cases) EXPECT_EQ(HueColour(c.hue), c.colour) << c.hue;
}

}  // namespace
}  // namespace corvid
