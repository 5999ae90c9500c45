#pragma once
// The music effect's colour schemes: each fills a 256 x 64 table of colours (0x00BBGGRR,
// index row x 256 + column) that the spectrum image takes its lit or unlit pixels from.
// 0-8 one colour, 9-14 vertical gradients (row 0 a gradient from the centre outwards),
// 15-20 colours that rotate with the hue.

#include <cstddef>
#include <cstdint>

namespace corvid {

inline constexpr int kImageWidth = 256;
inline constexpr int kImageHeight = 64;
inline constexpr size_t kImagePixels = static_cast<size_t>(kImageWidth) * kImageHeight;

inline constexpr int kLastColourScheme = 20;
inline constexpr int kDefaultForeScheme = 13;  // red, yellow, green, cyan, blue, magenta
inline constexpr int kMaxSchemeBrightness = 100;

constexpr bool IsColourScheme(int scheme) { return scheme >= 0 && scheme <= kLastColourScheme; }
// Schemes whose colours change with the hue, so their table is drawn again every frame.
constexpr bool SchemeFollowsHue(int scheme) { return scheme >= 15 && scheme <= kLastColourScheme; }

// Fills `table` (kImagePixels values) with `scheme` at `brightness` (0-100; every channel is
// scaled by brightness x 2.55 / 256) and `hue` in degrees. An unknown scheme is black.
void FillColourScheme(int scheme, int brightness, int hue, uint32_t* table);

// Hue in degrees (any value, taken modulo 360) at full saturation and value, 0x00BBGGRR.
uint32_t HueColour(double hue);

}  // namespace corvid
