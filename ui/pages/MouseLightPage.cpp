#include "ui/pages/Pages.h"

namespace corvid::ui {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr const wchar_t* kPresetGroup = L"MOUSELIGHT_BTN_8MODE";
constexpr const wchar_t* kAreaGroup = L"IDC_MOUSELIGHT_STC_4AREA";
constexpr const wchar_t* kDirectionGroup = L"IDC_LIGHT_STC_DIRECTION";

// The arrangement every mode starts from: the mode list on the left, the mouse picture at
// the top, and the settings in three columns (x 400, 640 and 900) of the panel below it.
// Which of them a mode shows is the light page's own decision; the second colour wheel and
// the music controls start hidden.
constexpr Place Swatch(int i) { return P(At(640 + 30 * i), B(-60), At(664 + 30 * i), B(-36)); }
constexpr Place AreaCaption(int i) { return P(At(900), B(-250 + 35 * i), At(1000), B(-222 + 35 * i)); }
constexpr Place AreaButton(int i) { return P(At(1010), B(-248 + 35 * i), At(1034), B(-224 + 35 * i)); }
constexpr Place Component(int i, int x) { return P(At(x), B(-250 + 40 * i), At(x + 40), B(-220 + 40 * i)); }

const ControlRow kLightRows[] = {
    {.id = 554, .cls = L"CArea", .place = P(At(60), At(60), At(330), B(-1)), .area = AreaLook::kPanel},
    {.id = 555, .cls = L"DListBox", .place = P(At(60), At(60), At(330), B(-1)), .skin = L"icon//icon_circle.png",
     .frames = 2},
    {.id = 556, .cls = L"MouseLight", .place = P(600, 50, 900, 450)},
    {.id = 557, .cls = L"CArea", .place = P(At(350), B(-260), W(-1), B(-1)), .area = AreaLook::kPanel},
    {.id = 558, .cls = L"MText", .place = P(At(400), B(-250), At(600), B(-220)), .text = 82, .colour = kWhite},
    {.id = 559, .cls = L"MSlider", .place = P(At(400), B(-220), At(600), B(-190)), .low = 0, .high = 3, .value = 3},
    {.id = 560, .cls = L"MText", .place = P(At(400), B(-180), At(600), B(-150)), .text = 83, .colour = kWhite},
    {.id = 561, .cls = L"MSlider", .place = P(At(400), B(-150), At(600), B(-120)), .low = 0, .high = 2, .value = 2},
    {.id = 562, .cls = L"MText", .place = P(At(400), B(-110), At(600), B(-80)), .text = 85, .colour = kWhite},
    {.id = 563, .cls = L"CRadioButton", .place = P(At(400), B(-75), At(440), B(-45)),
     .skin = L"btn_direction_left.png", .frames = 8, .checked = true, .group = kDirectionGroup},
    {.id = 564, .cls = L"CRadioButton", .place = P(At(460), B(-75), At(500), B(-45)),
     .skin = L"btn_direction_right.png", .frames = 8, .group = kDirectionGroup},
    {.id = 565, .cls = L"CirclePalette", .place = P(At(640), B(-250), At(790), B(-100)),
     .skin = L"img_circlepalette.png"},
    {.id = 566, .cls = L"MText", .place = Component(0, 800), .literal = L"R:", .colour = kWhite},
    {.id = 567, .cls = L"MText", .place = Component(1, 800), .literal = L"G:", .colour = kWhite},
    {.id = 568, .cls = L"MText", .place = Component(2, 800), .literal = L"B:", .colour = kWhite},
    {.id = 569, .cls = L"MEdit", .place = Component(0, 830), .skin = L"img_edit.png", .frames = 4},
    {.id = 570, .cls = L"MEdit", .place = Component(1, 830), .skin = L"img_edit.png", .frames = 4},
    {.id = 571, .cls = L"MEdit", .place = Component(2, 830), .skin = L"img_edit.png", .frames = 4},
    {.id = 572, .cls = L"CColorButton", .place = Swatch(0), .group = kPresetGroup, .swatch = 0xFF},
    {.id = 573, .cls = L"CColorButton", .place = Swatch(1), .group = kPresetGroup, .swatch = 0xFF0000},
    {.id = 574, .cls = L"CColorButton", .place = Swatch(2), .group = kPresetGroup, .swatch = 0xFF00},
    {.id = 575, .cls = L"CColorButton", .place = Swatch(3), .group = kPresetGroup, .swatch = 0xFFFF00},
    {.id = 576, .cls = L"CColorButton", .place = Swatch(4), .group = kPresetGroup, .swatch = 0xFFFF},
    {.id = 577, .cls = L"CColorButton", .place = Swatch(5), .group = kPresetGroup, .swatch = 0xFF00FF},
    {.id = 578, .cls = L"CColorButton", .place = Swatch(6), .group = kPresetGroup, .swatch = 0xFFFFFF},
    {.id = 579, .cls = L"CColorButton", .place = Swatch(7), .skin = L"btn_colorful.png", .frames = 4,
     .group = kPresetGroup},
    {.id = 580, .cls = L"MText", .place = AreaCaption(0), .text = 850, .colour = kWhite},
    {.id = 581, .cls = L"MText", .place = AreaCaption(1), .text = 851, .colour = kWhite},
    {.id = 582, .cls = L"MText", .place = AreaCaption(2), .text = 852, .colour = kWhite},
    {.id = 583, .cls = L"MText", .place = AreaCaption(3), .text = 853, .colour = kWhite},
    {.id = 584, .cls = L"MText", .place = AreaCaption(4), .text = 854, .colour = kWhite},
    {.id = 585, .cls = L"MText", .place = AreaCaption(5), .text = 855, .colour = kWhite},
    {.id = 586, .cls = L"CColorButton", .place = AreaButton(0), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 587, .cls = L"CColorButton", .place = AreaButton(1), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 588, .cls = L"CColorButton", .place = AreaButton(2), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 589, .cls = L"CColorButton", .place = AreaButton(3), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 590, .cls = L"CColorButton", .place = AreaButton(4), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 591, .cls = L"CColorButton", .place = AreaButton(5), .group = kAreaGroup, .swatch = 0xFFFF00},
    {.id = 592, .cls = L"CirclePalette", .place = P(At(640), B(-250), At(790), B(-100)),
     .skin = L"img_circlepalette.png", .hidden = true},
    {.id = 593, .cls = L"MText", .place = Component(0, 800), .literal = L"R:", .colour = kWhite, .hidden = true},
    {.id = 594, .cls = L"MText", .place = Component(1, 800), .literal = L"G:", .colour = kWhite, .hidden = true},
    {.id = 595, .cls = L"MText", .place = Component(2, 800), .literal = L"B:", .colour = kWhite, .hidden = true},
    {.id = 596, .cls = L"MEdit", .place = Component(0, 830), .skin = L"img_edit.png", .frames = 4, .hidden = true},
    {.id = 597, .cls = L"MEdit", .place = Component(1, 830), .skin = L"img_edit.png", .frames = 4, .hidden = true},
    {.id = 598, .cls = L"MEdit", .place = Component(2, 830), .skin = L"img_edit.png", .frames = 4, .hidden = true},
    {.id = 599, .cls = L"MText", .place = P(At(900), B(-250), At(1090), B(-220)), .text = 920, .colour = kWhite,
     .hidden = true},
    {.id = 600, .cls = L"MComboBox", .place = P(At(900), B(-220), At(1090), B(-190)), .skin = L"img_combobox.png",
     .frames = 4, .hidden = true},
    {.id = 601, .cls = L"MText", .place = P(At(900), B(-180), At(1090), B(-150)), .text = 921, .colour = kWhite,
     .hidden = true},
    {.id = 602, .cls = L"MSlider", .place = P(At(900), B(-150), At(1090), B(-120)), .hidden = true, .low = 0,
     .high = 600, .value = 200},
};

}  // namespace

std::span<const ControlRow> MouseLightPage::Rows() const { return kLightRows; }

}  // namespace corvid::ui
