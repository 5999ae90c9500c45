// Painters for every kind of skin picture. Each returns a `Painter` for the table; the
// parameters pick the variant (which glyph, which direction).
#pragma once

#include "Glyphs.h"
#include "SkinTable.h"

namespace skins {

// Window furniture: backgrounds, logos, system buttons, balloons.
Painter mainBackground();
Painter promptBackground();
Painter wordmarkLogo();
Painter homeLogo();
Painter programIcon();
Painter systemButton(Glyph glyph, bool danger);
Painter pageHeader(Glyph glyph);
Painter tipBackground();
enum class Side { Left, Right, Top };
Painter tipArrow(Side pointsTo);

// Standard controls.
Painter applyButton();
Painter checkBox();
Painter radioBox();
Painter directionRadio(Glyph arrow);
Painter comboBox();
Painter editField();
Painter sliderTrack();
Painter sliderThumb();
Painter scrollBar(bool vertical);
Painter spinButton(Glyph chevron);
Painter paletteThumb();
Painter imageButton(Glyph glyph);
Painter listMarker();
Painter colourfulButton();

// Icons: tab bar, function tiles, status area.
Painter tabIcon(Glyph glyph);
Painter tileIcon(Glyph glyph);
Painter batteryOutline();
Painter batteryFill();
Painter chargeIcon();
Painter connectionMode(Glyph glyph, const char* label);

// Device pictures and widgets.
Painter deviceRow();
Painter calloutLabel();
Painter colourWheel();
Painter mousePicture();

// Animations (frames in time).
Painter busySpinner();
Painter loadingBar();

}  // namespace skins
