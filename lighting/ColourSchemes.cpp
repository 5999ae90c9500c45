/*
 * Fills the 256 x 64 colour table for a scheme number. Solid schemes fill one colour; gradient
 * schemes interpolate a stop list by row, and on row 0 by distance from the centre column; hue
 * schemes compute one row and copy it down, or build a 360-entry wheel and look each pixel up
 * through an angle table. Colours are packed as 0x00BBGGRR by Pack and unpacked by RedOf, GreenOf
 * and BlueOf, and every colour goes through Scaled for brightness. The two angle tables are built
 * once, on first use, and shared by every later call.
 */
#include "lighting/ColourSchemes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace corvid {
namespace {

// Packed 0x00BBGGRR, so red is the low byte: kRed is 0x0000FF and kBlue 0xFF0000.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kOrange = 0x0040FF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kViolet = 0xFF0040;
constexpr uint32_t kMagenta = 0xFF00FF;

// Indexed by scheme number 0 to 8, so scheme 2 is red and scheme 0 is black.
constexpr std::array<uint32_t, 9> kSolidSchemes = {kBlack, kWhite,  kRed,  kOrange, kYellow,
                                                   kGreen, kCyan,   kBlue, kViolet};

// The column the angle tables turn around, the middle of the 256-column image.
constexpr int kCentreColumn = 128;

// Each channel is clamped to 0-255 before shifting, so an out-of-range value cannot spill into the
// neighbouring channel.
uint32_t Pack(int red, int green, int blue) {
  const auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return clamp(red) | (clamp(green) << 8) | (clamp(blue) << 16);
}

int RedOf(uint32_t c) { return static_cast<int>(c & 0xFF); }
int GreenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int BlueOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// channel x brightness x 2.55 / 256, in whole numbers so that 255 at brightness 100 is 254
// and not one less by rounding.
uint32_t Scaled(uint32_t colour, int brightness) {
  // Integer division truncates: 255 at brightness 100 is 6502500 / 25600 = 254, and 255 at
  // brightness 50 is 3251250 / 25600 = 127.
  const auto scale = [brightness](int v) { return v * brightness * 255 / 25600; };
  return Pack(scale(RedOf(colour)), scale(GreenOf(colour)), scale(BlueOf(colour)));
}

// The colour at position t (0 to 1) along evenly spaced stops.
uint32_t Gradient(const std::vector<uint32_t>& stops, double t) {
  // Needs at least two stops; GradientStops gives three or six. With three stops and t = 1,
  // position is 2, index is capped at 1 and f is 1, so the result is exactly the last stop.
  const double position = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
  const size_t index = std::min(static_cast<size_t>(position), stops.size() - 2);
  const double f = position - static_cast<double>(index);
  // Rounds to nearest: halfway between 0 and 255 is 127.5, which becomes 128.
  const auto mix = [f](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * f)); };
  const uint32_t a = stops[index], b = stops[index + 1];
  return Pack(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

// An empty list for numbers outside 9-14; FillColourScheme calls this only for 9 to 14.
std::vector<uint32_t> GradientStops(int scheme) {
  switch (scheme) {
    case 9: return {kGreen, kYellow, kRed};
    case 10: return {kGreen, kWhite, kRed};
    case 11: return {kBlue, kCyan, kWhite};
    case 12: return {kRed, kWhite, kBlue};
    case 13: return {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta};
    case 14: return {kMagenta, kBlue, kCyan, kGreen, kYellow, kRed};
    default: return {};
  }
}

// The first stop at the bottom row (63), the last at row 1; row 0 runs from the first stop at
// the centre to the last at both edges.
void FillGradient(const std::vector<uint32_t>& stops, uint32_t* table) {
  for (int row = 1; row < kImageHeight; ++row) {
    // Row 1 gives t = 62 / 62 = 1, the last stop; row 63 gives t = 0, the first stop.
    const uint32_t colour = Gradient(stops, static_cast<double>(kImageHeight - 1 - row) / (kImageHeight - 2));
    std::fill_n(table + row * kImageWidth, kImageWidth, colour);
  }
  // half is 127.5, so columns 0 and 255 get t = 1 and columns 127 and 128 get t of about 0.004,
  // very close to the first stop.
  const double half = (kImageWidth - 1) / 2.0;
  for (int column = 0; column < kImageWidth; ++column)
    table[column] = Gradient(stops, std::abs(column - half) / half);
}

// Scheme 15's colour of a column: three sines a third of a turn apart.
uint32_t RainbowColumn(int column, int hue) {
  // 1.4117647 is about 360 / 255 degrees per column, so column 255 lies nearly a full turn from
  // column 0; subtracting the hue shifts the pattern.
  double degrees = std::fmod(column * 1.4117647 - hue, 360.0);
  // fmod keeps the sign, so a negative result is moved into 0-360, e.g. column 0 at hue 90 gives
  // -90, then 270.
  if (degrees < 0) degrees += 360.0;
  const double a = degrees / 360.0 * 2 * 3.14;
  // (sin + 1) x 127 puts each channel in 0 to 254.
  return Pack(static_cast<int>((std::sin(a) + 1) * 127), static_cast<int>((std::sin(a - 2.0933335) + 1) * 127),
              static_cast<int>((std::sin(a + 2.0933335) + 1) * 127));
}

// Whole degrees around (column 128, row centre_row), the same for every frame.
const std::vector<uint16_t>& AngleTable(int centre_row) {
  // Rows above the centre give negative atan2 angles, moved to 180-360; around row 64 every row is
  // above, so row 63 spans about 180 at column 0 to 359 at column 255.
  const auto build = [](int centre) {
    std::vector<uint16_t> angles(kImagePixels);
    for (int row = 0; row < kImageHeight; ++row) {
      for (int column = 0; column < kImageWidth; ++column) {
        double degrees = std::atan2(row - centre, column - kCentreColumn) * 180.0 / M_PI;
        if (degrees < 0) degrees += 360.0;
        // The % 360 keeps the index inside the 360-entry wheel even if the addition comes out at
        // exactly 360.
        angles[row * kImageWidth + column] = static_cast<uint16_t>(static_cast<int>(degrees) % 360);
      }
    }
    return angles;
  };
  // Function-local statics: both tables are built on the first call, whichever centre it asks for,
  // and reused afterwards.
  static const std::vector<uint16_t> around_middle = build(32);
  static const std::vector<uint16_t> around_bottom = build(64);
  // Any centre other than 32 gets the table built around row 64.
  return centre_row == 32 ? around_middle : around_bottom;
}

void FillSolid(uint32_t colour, uint32_t* table) { std::fill_n(table, kImagePixels, colour); }

}  // namespace

// Hue to RGB at full saturation and value: hue 30 gives sector 0.5 and x = 1 - |0.5 - 1| = 0.5, so
// r = 1 and g = 0.5, packed as 255, 128, 0, which is 0x0080FF.
uint32_t HueColour(double hue) {
  double h = std::fmod(hue, 360.0);
  if (h < 0) h += 360.0;
  const double sector = h / 60.0;
  const double x = 1.0 - std::abs(std::fmod(sector, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector) % 6) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  return Pack(static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
              static_cast<int>(std::lround(b * 255)));
}

void FillColourScheme(int scheme, int brightness, int hue, uint32_t* table) {
  // Brings any hue into 0-359, e.g. -30 becomes 330 and 725 becomes 5.
  hue = ((hue % 360) + 360) % 360;
  brightness = std::clamp(brightness, 0, kMaxSchemeBrightness);
  const auto scaled = [brightness](uint32_t colour) { return Scaled(colour, brightness); };
  // Every scheme is scaled where it has the fewest distinct colours, then spread.
  const auto spread_first_row = [table] {
    for (int row = 1; row < kImageHeight; ++row) std::copy_n(table, kImageWidth, table + row * kImageWidth);
  };
  // Solid schemes fill one scaled colour; indices 0 to 8 match the array.
  if (scheme >= 0 && scheme < static_cast<int>(kSolidSchemes.size())) {
    FillSolid(scaled(kSolidSchemes[scheme]), table);
  } else if (scheme >= 9 && scheme <= 14) {
    FillGradient(GradientStops(scheme), table);
    // Gradients are scaled per pixel after the fill, because every row has its own colour.
    for (size_t i = 0; i < kImagePixels; ++i) table[i] = scaled(table[i]);
  } else if (scheme == 15) {
    for (int column = 0; column < kImageWidth; ++column) table[column] = scaled(RainbowColumn(column, hue));
    spread_first_row();
  } else if (scheme == 16) {
    // Column 0 takes hue + 256 and column 255 takes hue + 1, so the row covers 256 of the 360
    // degrees, falling from left to right.
    for (int column = 0; column < kImageWidth; ++column) table[column] = scaled(HueColour(kImageWidth - column + hue));
    spread_first_row();
  } else if (scheme == 17 || scheme == 18) {
    std::array<uint32_t, 360> wheel;
    // 360 HueColour calls instead of one per pixel (16384); the angle table then indexes the
    // wheel.
    for (int degree = 0; degree < 360; ++degree) wheel[degree] = scaled(HueColour(degree + hue));
    const std::vector<uint16_t>& angles = AngleTable(scheme == 17 ? 32 : 64);
    for (size_t i = 0; i < kImagePixels; ++i) table[i] = wheel[angles[i]];
  } else if (scheme == 19) {
    FillSolid(scaled(HueColour(hue)), table);
  } else if (scheme == 20) {
    // Scheme 20 is one colour for the whole table: the rainbow's colour at column 1 for the hue.
    FillSolid(scaled(RainbowColumn(1, hue)), table);
  } else {
    // An unknown scheme is black; scaling is skipped because black scales to black.
    FillSolid(kBlack, table);
  }
}

}  // namespace corvid
